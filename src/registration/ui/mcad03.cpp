// The head-office (03A) and collection-unit (03B) chapter windows.
#include "base/messages.h"
#include "base/text_utils.h"
#include "data/dmquestionario.h"
#include "entry/ui/balloon_hint.h"
#include "entry/ui/bold_label.h"
#include "entry/ui/field_navigation.h"
#include "entry/ui/input_rules.h"
#include "entry/ui/mform.h"
#include "entry/ui/select_combo_box.h"
#include "registration/ui/registration_chapters.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qov
{

namespace
{

ShellLock s_lock;

// The two CNPJ check digits of a root and a suffix; empty unless both are complete.
QString digitosCnpj(const QString &raiz, const QString &sufixo)
{
    // The root has 8 digits and the suffix 4, so a suffix still at three digits gives 11 and an
    // empty result. The second check digit is computed over these 12 digits plus the first one, so
    // d1 must be ready before it.
    const QString base = raiz + sufixo;
    if (base.size() != 12 || !SoDigitos(base))
        return QString();
    const QString d1 = DigitoVerificadorCnpj(base, 12);
    return d1 + DigitoVerificadorCnpj(base + d1, 13);
}

// Returns its argument so that it can wrap texto() in one expression. Disabling a line edit also
// greys its text, so the Disabled palette entry is set to black to keep the value readable.
QLineEdit *readOnly(QLineEdit *e)
{
    e->setEnabled(false);
    e->setFocusPolicy(Qt::NoFocus);
    QPalette pal = e->palette();
    pal.setColor(QPalette::Disabled, QPalette::Text, Qt::black);
    e->setPalette(pal);
    return e;
}

const QStringList kMudLogCaptions{QStringLiteral("Sim"), QStringLiteral("Não"),
                                  QStringLiteral("Empresa NOVA na Pesquisa")};
// Each value belongs to the caption at the same position, so the two lists must stay in step. The
// two-option group of 03B takes the first two of each with mid(0, 2), which requires "3" to stay
// last.
const QStringList kMudLogValues{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};

} // namespace

// Registers factories, not windows: each call of a factory builds a new chapter and ignores the
// TmForm passed in. The lock is handed over first so that it is in place for the first 03A built.
void installRegistrationChapters(ShellLock lock)
{
    TmdiCad03A::setShellLock(std::move(lock));
    TmForm::registerChapter(2, [](TmForm &) { return new TmdiCad03A; });
    TmForm::registerChapter(3, [](TmForm &) { return new TmdiCad03B; });
}

// ------------------------------------------------------------------ 03A

void TmdiCad03A::setShellLock(ShellLock lock)
{
    s_lock = std::move(lock);
}

// Builds the widgets from top to bottom, attaches the field rules, and only then puts the stored
// values in place. The handlers use widgets created earlier, and the closing steps, from
// finishFields() to the first razaoAlterada(), need a complete window; m_loading is cleared after
// them.
TmdiCad03A::TmdiCad03A(QWidget *parent)
    : RegistrationChapter(QStringLiteral("TmdiCad03A"), QStringLiteral("03A"), parent)
{
    QWidget *content =
        buildTitle({QStringLiteral("03 - DADOS CADASTRAIS DA SEDE DA EMPRESA (MATRIZ)")}, {});
    auto *v = new QVBoxLayout(content);
    v->setContentsMargins(12, 10, 12, 10);
    v->setSpacing(6);

    auto *top = new QGridLayout;
    top->setHorizontalSpacing(6);
    top->setVerticalSpacing(5);
    v->addLayout(top);
    int row = 0;
    auto *cnpj = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("CNPJ"), content), row, 1);
    auto *empresa = readOnly(texto(content, QStringLiteral("db03AEMPRESA"), "EMPRESA", false, 8));
    cnpj->addWidget(empresa);
    cnpj->addWidget(new QLabel(QStringLiteral("/"), content));
    m_sede = texto(content, QStringLiteral("db03ASEDE"), "SEDE", false, 4);
    cnpj->addWidget(m_sede);
    cnpj->addWidget(new QLabel(QStringLiteral("-"), content));
    m_dv = readOnly(texto(content, QStringLiteral("db03ADVCNPJ"), "DVCNPJ", false, 2));
    m_origem.insert(m_dv, m_sede);
    cnpj->addWidget(m_dv);
    cnpj->addStretch(1);
    top->addLayout(cnpj, row++, 2);

    top->addWidget(boldLabel(QStringLiteral("01"), content), row, 0);
    top->addWidget(new QLabel(QStringLiteral("Razão Social"), content), row, 1);
    m_razao = texto(content, QStringLiteral("db03ARAZAO"), "RAZAO", true);
    top->addWidget(m_razao, row++, 2);
    top->addWidget(boldLabel(QStringLiteral("02"), content), row, 0);
    top->addWidget(new QLabel(QStringLiteral("Nome Fantasia"), content), row, 1);
    QLineEdit *fantasia = texto(content, QStringLiteral("db03ANFANTEMP"), "NFANTEMP", true);
    top->addWidget(fantasia, row++, 2);
    top->addWidget(boldLabel(QStringLiteral("02A"), content), row, 0, Qt::AlignTop);
    auto *siteLabel = new QLabel(
        QStringLiteral("Endereço virtual principal (site, facebook, instagram, outros)"), content);
    siteLabel->setWordWrap(true);
    top->addWidget(siteLabel, row, 1);
    QLineEdit *site = texto(content, QStringLiteral("DB03ASITE"), "SITE", false);
    top->addWidget(site, row++, 2);
    top->setColumnStretch(2, 1);
    top->setColumnMinimumWidth(1, 190);

    // The company-name change and its three fields.
    m_painelRazao = new QFrame(content);
    m_painelRazao->setObjectName(QStringLiteral("pnlRazaoAlt"));
    auto *pv = new QVBoxLayout(m_painelRazao);
    pv->setContentsMargins(0, 0, 0, 0);
    m_razaoAlt = new RadioGroup(
        QStringLiteral(" A Razão Social informada é diferente da informada no ano anterior? "),
        {QStringLiteral("Sim"), QStringLiteral("Não")}, {QStringLiteral("1"), QStringLiteral("2")},
        m_painelRazao);
    m_razaoAlt->setObjectName(QStringLiteral("rgrpRazaoAlt"));
    pv->addWidget(m_razaoAlt);
    m_razaoAnt = new QWidget(m_painelRazao);
    auto *ag = new QGridLayout(m_razaoAnt);
    ag->setContentsMargins(0, 0, 0, 0);
    const struct {
        const char *label, *name, *column;
    } anteriores[] = {
        {"Razão Social anterior", "dbc03ARAZAO_ANT", "RAZAO_ANT"},
        {"Motivo da alteração", "dbc03ADRAZAO_ANT", "DRAZAO_ANT"},
        {"Atividade anterior da empresa", "dbc03ADATIVEMP_ANT", "DATIVEMP_ANT"},
    };
    int ar = 0;
    for (const auto &a : anteriores) {
        ag->addWidget(new QLabel(QString::fromUtf8(a.label), m_razaoAnt), ar, 0);
        // razaoAlterada() finds the first of these fields by its object name, so renaming it here
        // means renaming it there. The last argument works out to 60 for DRAZAO_ANT and 55 for the
        // other two.
        QLineEdit *e = texto(m_razaoAnt, QLatin1String(a.name), QLatin1String(a.column), true,
                             qMin(60, a.column == QLatin1String("DRAZAO_ANT") ? 60 : 55));
        ag->addWidget(e, ar++, 1);
    }
    ag->setColumnMinimumWidth(0, 190);
    ag->setColumnStretch(1, 1);
    pv->addWidget(m_razaoAnt);
    v->addWidget(m_painelRazao);

    m_end = new AddressBlock(*this, QStringLiteral("EMP"), QStringLiteral("Emp"));
    v->addWidget(
        m_end->buildUfRow(content, QStringLiteral("(Nome do Município da Sede da Empresa)")));
    v->addWidget(m_end->buildGroup(content));

    m_mudLog = new RadioGroup(QStringLiteral(" O endereço atual da SEDE da empresa é diferente do "
                                             "informado no ano anterior? "),
                              kMudLogCaptions, kMudLogValues, content);
    m_mudLog->setObjectName(QStringLiteral("DB03AMudLogEmp"));
    v->addWidget(m_mudLog);

    auto *mail = new QHBoxLayout;
    mail->addWidget(boldLabel(QStringLiteral("14"), content));
    mail->addWidget(new QLabel(QStringLiteral("E-mail"), content));
    QLineEdit *email = texto(content, QStringLiteral("db03AEMAILEMP"), "EMAILEMP", false);
    mail->addWidget(email, 1);
    v->addLayout(mail);
    v->addStretch(1);

    // The suffix's balloon stands to the right of the CNPJ, pointing at it.
    m_hint = new BalloonHint(this);
    m_hint->setObjectName(QStringLiteral("HintAtiv"));
    m_hint->setPointerSide(BalloonHint::PointerSide::Left);
    m_hint->setLines({QStringLiteral("**ATENÇÃO**"), QStringLiteral("Enquanto o sufixo da sede"),
                      QStringLiteral("estiver inválido, o sistema"),
                      QStringLiteral("estará bloqueado !!!")});

    // Field behaviour.
    installInputRule(m_sede, InputRule::Numbers);
    // textEdited fires for typing, not when the program sets the text, so the "000" that
    // sedeMudou() writes back does not start it again.
    connect(m_sede, &QLineEdit::textEdited, this, [this] { sedeMudou(); });
    m_onExit.insert(m_sede, [this](QFocusEvent *e) { sedeSaiu(e); });
    naoSoNumeros(m_razao);
    naoSoNumeros(fantasia);
    perguntaSeVazio(fantasia, QStringLiteral("NFANTEMP"),
                    QStringLiteral("A empresa possui nome fantasia?"), QStringLiteral("S/D"));
    // A backslash typed for the slash is corrected as it appears: "S\D" becomes "S/D", the marker
    // given to perguntaSeVazio() above. The text is copied because replace() works in place and t
    // is const.
    connect(fantasia, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (t.contains(QLatin1String("S\\D")))
            set(QStringLiteral("NFANTEMP"),
                QString(t).replace(QLatin1String("S\\D"), QLatin1String("S/D")));
    });
    perguntaSeVazio(site, QStringLiteral("SITE"),
                    QStringLiteral("O Endereço virtual não foi informado. A empresa possui "
                                   "endereço virtual ?"),
                    QStringLiteral("N/T"));
    perguntaSeVazio(email, QStringLiteral("EMAILEMP"),
                    QStringLiteral("O e-mail não foi informado. A empresa possui e-mail?"),
                    QStringLiteral("N/T"));
    setEnterTarget(email, [this] { return m_razao; });
    // The target is a function so that the municipality's enabled state is read when the focus
    // moves, not while the window is being built. With the municipality disabled, the route goes
    // from the state straight to the e-mail.
    setEnterTarget(m_end->uf, [this, email]() -> QWidget * {
        return m_end->mun->isEnabled() ? static_cast<QWidget *>(m_end->mun) : email;
    });
    bindRadio(m_razaoAlt, QStringLiteral("MUDRAZAOEMP"));
    connect(m_razaoAlt, &RadioGroup::chosen, this, [this](const QString &v) {
        set(QStringLiteral("MUDRAZAOEMP"), v);
        razaoAlterada(v, false);
    });
    bindRadio(m_mudLog, QStringLiteral("MUDLOGEMP"));
    // Choosing "3" also writes it to MUDLOGUC, and leaving "3" empties MUDLOGUC if it still holds
    // that value. A "1" or "2" answered in 03B is left alone, for example when MUDLOGEMP goes from
    // "2" to "1".
    connect(m_mudLog, &RadioGroup::chosen, this, [this](const QString &v) {
        set(QStringLiteral("MUDLOGEMP"), v);
        // A company new to the survey has a new collection-unit address as well.
        if (v == QLatin1String("3"))
            set(QStringLiteral("MUDLOGUC"), v);
        else if (value(QStringLiteral("MUDLOGUC")) == QLatin1String("3"))
            set(QStringLiteral("MUDLOGUC"), QString());
    });

    finishFields();
    m_end->load();
    // True suppresses the notice and the focus move while opening. The clearing still happens: a
    // stored answer other than "1" empties the three columns of the previous company data here
    // too.
    razaoAlterada(value(QStringLiteral("MUDRAZAOEMP")), true);
    m_loading = false;
}

QWidget *TmdiCad03A::focoInicial() const
{
    return m_razao;
}

bool TmdiCad03A::sedeValida() const
{
    const QString s = value(QStringLiteral("SEDE")).trimmed();
    return s.size() == 4 && s != QLatin1String("0000");
}

// Remembers the state for FormClose() and tells the shell before touching the balloon. Repeated
// calls with the same value are not filtered, so the callback can receive several locks in a row
// while a suffix is being typed.
void TmdiCad03A::bloqueia(bool lock)
{
    m_bloqueado = lock;
    if (s_lock)
        s_lock(this, lock);
    if (!lock) {
        m_hint->hide();
        return;
    }
    // Beside the check digits, the pointer at their right end, the balloon
    // rising above so that it covers nothing below the CNPJ.
    const QRect f(m_dv->mapTo(this, QPoint()), m_dv->size());
    // The second rectangle reaches from the top of the chapter to 14 pixels below the middle of
    // the check digits. With that field at y = 40 and 22 pixels high, the middle is 50 and the
    // rectangle ends at 64.
    m_hint->showBeside(f, QRect(0, 0, width(), f.center().y() + 14));
}

void TmdiCad03A::sedeMudou()
{
    // Locking first means that each early return below leaves the shell locked; only four
    // characters other than "0000" reach the unlock. Going from "0001" through "000" to "0002"
    // locks at the first edit and releases at the last.
    bloqueia(true);
    const QString s = m_sede->text().trimmed();
    if (s.size() != 4)
        return;
    // The entry is cut to "000" and not emptied, so one more digit completes it. Being three long,
    // it is also caught by sedeSaiu() if the user leaves the field.
    if (s == QLatin1String("0000")) {
        CaixaErro(QStringLiteral("Sede inválida."));
        set(QStringLiteral("SEDE"), QStringLiteral("000"));
        focaDepois(m_sede);
        return;
    }
    set(QStringLiteral("DVCNPJ"), digitosCnpj(value(QStringLiteral("EMPRESA")), s));
    bloqueia(false);
    if (m_pronto && window()->isVisible() && window()->isEnabled() && m_sede->isVisible())
        focaDepois(m_razao);
}

void TmdiCad03A::sedeSaiu(QFocusEvent *)
{
    if (m_sede->text().trimmed().size() <= 3) {
        CaixaErro(QStringLiteral("É obrigatório o preenchimento dos quatro dígitos."));
        focaDepois(m_sede);
    }
}

void TmdiCad03A::razaoAlterada(const QString &v, bool abrindo)
{
    const bool sim = v == QLatin1String("1");
    // Any answer but "1", an empty one included, clears the columns before their fields are
    // hidden; otherwise values no longer on screen would stay in the record.
    if (!sim)
        for (const char *c : {"RAZAO_ANT", "DRAZAO_ANT", "DATIVEMP_ANT"})
            set(QLatin1String(c), QString());
    m_razaoAnt->setVisible(sim);
    if (sim && !abrindo) {
        CaixaAviso(QStringLiteral("Preencha:\r\nRazão Social anterior.\r\nMotivo da alteração.\r\n"
                                  "Atividade anterior da empresa."));
        focaDepois(campo(QStringLiteral("dbc03ARAZAO_ANT")));
    }
}

void TmdiCad03A::FormClose()
{
    // With a valid stored suffix the lock goes away with the window. With an invalid one the shell
    // stays locked after closing and only the balloon is taken down.
    if (m_bloqueado && sedeValida())
        bloqueia(false);
    m_hint->hide();
    RegistrationChapter::FormClose();
    // The header gets the bare CNPJ, 8 + 4 + 2 = 14 digits joined without punctuation. The record
    // is tested for being open because this runs after the base class has done its own closing.
    if (TmForm *form = TmForm::instance())
        if (m_cad && m_cad->isOpen())
            form->setCabecalho(value(QStringLiteral("EMPRESA")) + value(QStringLiteral("SEDE")) +
                                   value(QStringLiteral("DVCNPJ")),
                               value(QStringLiteral("RAZAO")));
}

// ------------------------------------------------------------------ 03B

TmdiCad03B::TmdiCad03B(QWidget *parent)
    : RegistrationChapter(QStringLiteral("TmdiCad03B"), QStringLiteral("03B"), parent)
{
    // Follows the order of 03A: widgets, rules, stored values. The two check boxes are not read
    // from columns of their own; their state is worked out from UCALT at the end.
    QWidget *content =
        buildTitle({QStringLiteral("03 - DADOS CADASTRAIS DA UNIDADE DE COLETA")},
                   {QStringLiteral("(Endereço da empresa designado para prestar as informações)"),
                    QStringLiteral("Não informar endereço do contador")});
    auto *v = new QVBoxLayout(content);
    v->setContentsMargins(12, 10, 12, 10);
    v->setSpacing(6);

    auto *suf = new QHBoxLayout;
    suf->addWidget(boldLabel(QStringLiteral("15"), content));
    suf->addWidget(new QLabel(QStringLiteral("Sufixo da Unidade de Coleta / DV"), content));
    m_ucalt = texto(content, QStringLiteral("db03BUCALT"), "UCALT", false, 4);
    suf->addWidget(m_ucalt);
    suf->addWidget(new QLabel(QStringLiteral("-"), content));
    m_dvuc = readOnly(texto(content, QStringLiteral("db03BDVUCALT"), "DVUCALT", false, 2));
    m_origem.insert(m_dvuc, m_ucalt);
    suf->addWidget(m_dvuc);
    suf->addStretch(1);
    v->addLayout(suf);
    m_grupo =
        new QCheckBox(QStringLiteral("Marque se o endereço pertence a Grupo Empresarial"), content);
    m_grupo->setObjectName(QStringLiteral("chkgrupoemp"));
    v->addWidget(m_grupo);
    m_copia = new QCheckBox(QStringLiteral("Marque para copiar o endereço da empresa se for o "
                                           "mesmo da Unidade de Coleta"),
                            content);
    m_copia->setObjectName(QStringLiteral("chkcopend"));
    v->addWidget(m_copia);
    m_fields << m_grupo << m_copia;

    m_end = new AddressBlock(*this, QStringLiteral("UC"), QStringLiteral("UC"));
    v->addWidget(
        m_end->buildUfRow(content, QStringLiteral("(Nome do Município da Unidade de Coleta)")));
    v->addWidget(m_end->buildGroup(content));

    const QString pergunta = QStringLiteral(
        "O endereço atual da UNIDADE DE COLETA é diferente do informado no ano anterior?");
    // Two groups serve the one column MUDLOGUC because they differ in the number of options;
    // mostraGruposMudLog() shows the one that applies and hides the other.
    m_mudLog3 = new RadioGroup(pergunta, kMudLogCaptions, kMudLogValues, content);
    m_mudLog3->setObjectName(QStringLiteral("DB03BMudLogUC"));
    m_mudLog2 =
        new RadioGroup(pergunta, kMudLogCaptions.mid(0, 2), kMudLogValues.mid(0, 2), content);
    m_mudLog2->setObjectName(QStringLiteral("DB03BMudLogUC1"));
    v->addWidget(m_mudLog3);
    v->addWidget(m_mudLog2);

    // The respondent.
    auto *resp = new QGroupBox(QStringLiteral("Responsável pelo preenchimento"), content);
    resp->setObjectName(QStringLiteral("grpResponsavel"));
    auto *rg = new QGridLayout(resp);
    rg->setHorizontalSpacing(6);
    int row = 0;
    // Places number and caption on the current grid line without advancing. The row++ of the field
    // that follows does that, so each call must be followed by its field.
    auto label = [&](const char *n, const char *text) {
        rg->addWidget(boldLabel(QString::fromLatin1(n), resp), row, 0);
        rg->addWidget(new QLabel(QString::fromUtf8(text), resp), row, 1);
    };
    label("27", "E-mail");
    m_email = texto(resp, QStringLiteral("db03BEMAILUC"), "EMAILUC", false);
    rg->addWidget(m_email, row++, 2);
    label("28", "Nome");
    QLineEdit *nome = texto(resp, QStringLiteral("db03BNRESPUC"), "NRESPUC", true);
    rg->addWidget(nome, row++, 2);
    label("29", "Cargo");
    QLineEdit *cargo = texto(resp, QStringLiteral("db03BCARGORESPUC"), "CARGORESPUC", true);
    rg->addWidget(cargo, row++, 2);
    label("30", "DDD / Telefone / Ramal");
    auto *tl = new QHBoxLayout;
    QLineEdit *dddResp = texto(resp, QStringLiteral("db03BDDDRESPUC"), "DDDRESPUC", false);
    QLineEdit *telResp = texto(resp, QStringLiteral("db03BTELRESPUC"), "TELRESPUC", false);
    QLineEdit *ramalResp = texto(resp, QStringLiteral("db03BRAMALRESPUC"), "RAMALRESPUC", false);
    tl->addWidget(dddResp);
    tl->addWidget(telResp);
    tl->addWidget(new QLabel(QStringLiteral("Ramal"), resp));
    tl->addWidget(ramalResp);
    tl->addStretch(1);
    rg->addLayout(tl, row++, 2);
    rg->setColumnStretch(2, 1);
    v->addWidget(resp);
    v->addStretch(1);

    // Field behaviour.
    installInputRule(m_ucalt, InputRule::Numbers);
    connect(m_ucalt, &QLineEdit::textEdited, this, [this] { ucaltMudou(); });
    installInputRule(nome, InputRule::Letters);
    installInputRule(cargo, InputRule::Letters);
    ui::installKeyRule(dddResp, [](QChar c) { return SoDigitosUmANove(c); });
    installInputRule(telResp, InputRule::Numbers);
    installInputRule(ramalResp, InputRule::Numbers);
    avancaAo(dddResp, 2, telResp);
    perguntaSeVazio(m_email, QStringLiteral("EMAILUC"),
                    QStringLiteral("O e-mail não foi informado. O responsável pelo preenchimento "
                                   "possui e-mail?"),
                    QStringLiteral("N/T"));
    for (RadioGroup *g : {m_mudLog3, m_mudLog2}) {
        bindRadio(g, QStringLiteral("MUDLOGUC"));
        connect(g, &RadioGroup::chosen, this,
                [this](const QString &val) { set(QStringLiteral("MUDLOGUC"), val); });
    }
    // clicked is emitted for the user's clicks, not for setChecked(). The code can therefore alter
    // the boxes without running these handlers, and calls copiaClicada() itself where the copy is
    // wanted.
    connect(m_copia, &QCheckBox::clicked, this, [this](bool c) { copiaClicada(c); });
    connect(m_grupo, &QCheckBox::clicked, this, [this](bool c) { grupoClicado(c); });

    finishFields();
    // The state the stored row implies.
    const QString ucalt = value(QStringLiteral("UCALT"));
    m_end->ufLiberada = !ucalt.isEmpty();
    const bool grupo = ucalt == QLatin1String("9999");
    m_grupo->setChecked(grupo);
    m_ucalt->setEnabled(!grupo);
    m_copia->setEnabled(!grupo);
    // A suffix equal to the head office's means a copied address. The empty test matters because
    // two blank suffixes would be equal as well.
    const bool copia = !ucalt.isEmpty() && ucalt == value(QStringLiteral("SEDE"));
    m_copia->setChecked(copia);
    // The copy is made again, not just shown as ticked, so an address changed in 03A in the
    // meantime is carried over. copiaClicada() loads the block itself, hence load() only in the
    // other branch.
    if (copia)
        copiaClicada(true);
    else
        m_end->load();
    mostraGruposMudLog();
    m_loading = false;
}

QWidget *TmdiCad03B::focoInicial() const
{
    // A copied address is already filled in, so typing starts at the respondent's e-mail. A group
    // address has the suffix disabled and gives no starting field.
    if (m_copia->isChecked() && m_email->isEnabled())
        return m_email;
    return m_ucalt->isEnabled() ? m_ucalt : nullptr;
}

// isHidden() is true only for a widget that is itself hidden, so the right group is found even
// before the window is shown, when isVisible() would be false for both.
QWidget *TmdiCad03B::campo(const QString &name) const
{
    // Both groups stand for MUDLOGUC: the one on screen takes the focus.
    if (name.compare(QLatin1String("DB03BMudLogUC1"), Qt::CaseInsensitive) == 0 &&
        m_mudLog2->isHidden())
        return m_mudLog3;
    if (name.compare(QLatin1String("DB03BMudLogUC"), Qt::CaseInsensitive) == 0 &&
        m_mudLog3->isHidden())
        return m_mudLog2;
    return RegistrationChapter::campo(name);
}

QString TmdiCad03B::dvDe(const QString &sufixo) const
{
    return digitosCnpj(value(QStringLiteral("EMPRESA")), sufixo);
}

void TmdiCad03B::mostraGruposMudLog()
{
    // A copied address needs the third option too, since the copy brings MUDLOGEMP along. With
    // UCALT "0002", MUDLOGEMP "1", MUDLOGUC "2" and no copy, the two-option group appears,
    // enabled; with both answers "3", the three-option group appears, disabled.
    const bool tres =
        value(QStringLiteral("MUDLOGEMP")) == QLatin1String("3") || m_copia->isChecked();
    m_mudLog3->setVisible(tres);
    m_mudLog2->setVisible(!tres);
    const bool editavel = !value(QStringLiteral("UCALT")).isEmpty() &&
                          value(QStringLiteral("MUDLOGUC")) != QLatin1String("3");
    m_mudLog3->setEnabled(editavel && !(m_copia->isChecked() &&
                                        value(QStringLiteral("MUDLOGEMP")) == QLatin1String("3")));
    m_mudLog2->setEnabled(editavel);
}

void TmdiCad03B::liberaUF(bool liberada)
{
    m_end->ufLiberada = liberada;
    m_end->aplicaHabilitacao();
}

void TmdiCad03B::limpaEnderecoUC(bool mantemSufixo)
{
    // Keeping the suffix is for callers reacting to typing in its field, where clearing it would
    // wipe what the user is entering.
    if (!mantemSufixo) {
        set(QStringLiteral("UCALT"), QString());
        set(QStringLiteral("DVUCALT"), QString());
    }
    m_end->limpaTudo(true);
}

void TmdiCad03B::ucaltMudou()
{
    const QString s = m_ucalt->text().trimmed();
    if (s.size() < 4)
        set(QStringLiteral("DVUCALT"), QString());
    // With the copy box ticked, the comparison further down takes over. Otherwise four digits open
    // the state field, and an empty suffix closes it and wipes the address. One to three digits do
    // neither, so a suffix can be corrected without losing the address.
    if (m_pronto && !m_copia->isChecked()) {
        if (s.size() == 4) {
            set(QStringLiteral("DVUCALT"), dvDe(s));
            liberaUF(true);
            mostraGruposMudLog();
            focaDepois(m_end->uf);
        } else if (s.isEmpty()) {
            liberaUF(false);
            limpaEnderecoUC(true);
            mostraGruposMudLog();
        }
    }
    // The same suffix as the head office: the same address.
    const bool igual = !s.isEmpty() && s == value(QStringLiteral("SEDE"));
    // Acts only when the comparison and the tick disagree. With SEDE "0001", completing "0001"
    // ticks the box, copies the address and moves to the e-mail. Deleting the last digit leaves
    // "000", which unticks it and clears the address, while the argument true keeps the typed
    // digits.
    if (igual != m_copia->isChecked() && m_copia->isEnabled()) {
        m_copia->setChecked(igual);
        copiaClicada(igual, true);
        if (igual)
            focaDepois(m_email);
    }
}

void TmdiCad03B::copiaClicada(bool checked, bool peloSufixo)
{
    if (m_copiando)
        return;
    // The guard spans the set() calls and load() below: a call arriving while a copy is running
    // returns at once and cannot disturb half-copied values.
    m_copiando = true;
    if (checked) {
        // Source first, destination second. MUDLOGEMP is included, so the unit inherits the answer
        // about the changed address; the head office's e-mail is not, since EMAILUC belongs to the
        // respondent.
        static const char *const pares[][2] = {{"SEDE", "UCALT"},
                                               {"DVCNPJ", "DVUCALT"},
                                               {"NOMLOGEMP", "NOMLOGUC"},
                                               {"NUMLOGEMP", "NUMLOGUC"},
                                               {"COMPLEMP", "COMPLUC"},
                                               {"BAIRROEMP", "BAIRROUC"},
                                               {"CODBAIRROEMP", "CODBAIRROUC"},
                                               {"CEPEMP", "CEPUC"},
                                               {"DDDEMP", "DDDUC"},
                                               {"TELEMP", "TELUC"},
                                               {"RAMALEMP", "RAMALUC"},
                                               {"FAXEMP", "FAXUC"},
                                               {"SGLUFEMP", "SGLUFUC"},
                                               {"NMUNEMP", "NMUNUC"},
                                               {"CODUFEMP", "CODUFUC"},
                                               {"CODMUNEMP", "CODMUNUC"},
                                               {"CODDISTREMP", "CODDISTRUC"},
                                               {"NDISTREMP", "NDISTRUC"},
                                               {"MUDLOGEMP", "MUDLOGUC"},
                                               {"DESC_LOG_EMP", "DESC_LOG_UC"}};
        for (const auto &p : pares)
            set(QLatin1String(p[1]), value(QLatin1String(p[0])));
        m_end->copiado = true;
        m_end->ufLiberada = true;
        m_ucalt->setEnabled(!m_grupo->isChecked());
    } else {
        m_end->copiado = false;
        limpaEnderecoUC(peloSufixo);
        // Read after the clearing: if the user unticked the box, UCALT is now empty and the state
        // field closes; if the change came from typing, the suffix that was kept decides.
        m_end->ufLiberada = !value(QStringLiteral("UCALT")).isEmpty();
    }
    m_end->load();
    mostraGruposMudLog();
    m_copiando = false;
    if (!checked && !peloSufixo && m_pronto)
        focaDepois(m_ucalt);
}

void TmdiCad03B::grupoClicado(bool checked)
{
    m_copia->setEnabled(!checked);
    if (checked) {
        m_ucalt->setEnabled(false);
        // setChecked() does not run copiaClicada(), so copiado is reset by hand; otherwise the
        // block would stay marked as a copy.
        if (m_copia->isChecked()) {
            m_copia->setChecked(false);
            m_end->copiado = false;
        }
        // An address already stored under "9999" is kept; one entered under another suffix is
        // cleared before the group's suffix is written.
        if (value(QStringLiteral("UCALT")) != QLatin1String("9999")) {
            m_end->limpaTudo(true);
            set(QStringLiteral("UCALT"), QStringLiteral("9999"));
        }
        set(QStringLiteral("DVUCALT"), dvDe(QStringLiteral("9999")));
        liberaUF(true);
        // The address is typed next, starting with its UF.
        focaDepois(m_end->uf);
    } else {
        // Leaving the group discards "9999" together with its address, so the state field closes
        // until a new suffix is complete.
        limpaEnderecoUC(false);
        m_ucalt->setEnabled(true);
        liberaUF(false);
        focaDepois(m_ucalt);
    }
    mostraGruposMudLog();
}

} // namespace qov
