/*
 * Builds the window of chapter 004, the company's registration data, and keeps screen, dataset and
 * main CNAE in step. The text fields are tied to QryCad by FieldBinder, the other controls by
 * setField and refreshCustomFields. An edited activity is marked as pending and checked once the
 * focus has left it (eventFilter, servicoSaiu, validaServico); leaving a percentage copies the
 * main activity's CNAE to the record. A changed CNAE reaches cnaeAlterado through the dataset and
 * drops the complementary answers. Several handlers wait for m_pronto, set last in the
 * constructor, and m_fechado stops queued work after FormClose.
 */
#include "activity/ui/mcad004.h"

#include "activity/activity_rules.h"
#include "activity/ui/cnae_table_dialog.h"
#include "activity/ui/pesq_cnae_dialog.h"
#include "base/bloqueio.h"
#include "base/contexto_pesquisa.h"
#include "base/help_topics.h"
#include "base/key_filters.h"
#include "base/messages.h"
#include "base/settings.h"
#include "base/ui/shell_features.h"
#include "critique/complementary_tests.h"
#include "data/dmquestionario.h"
#include "entry/chapter_items.h"
#include "entry/topics.h"
#include "entry/ui/balloon_hint.h"
#include "entry/ui/complementary_hook.h"
#include "entry/ui/field_binding.h"
#include "entry/ui/field_navigation.h"
#include "entry/ui/input_rules.h"
#include "entry/ui/mform.h"
#include "justification/complementary.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QValidator>

namespace qov
{

namespace
{

const char *const kCodigo = "004";

QString nome(const char *field)
{
    return chapterFieldName(QLatin1String(kCodigo), QLatin1String(field));
}

// The search files are looked for in the open database's directory; the folder of the settings
// serves when there is no data module or its directory is empty.
QString dataFolder()
{
    if (TDmquestionario *dm = Dmquestionario())
        if (!dm->DbQov.directory().isEmpty())
            return dm->DbQov.directory();
    return settings::dataFolder();
}

// Activity descriptions are kept in upper case, as typed.
class UpperCaseValidator : public QValidator
{
public:
    using QValidator::QValidator;
    // Rewrites the input in place, so typed lower case turns into capitals at once. It refuses
    // nothing; which characters may come in is decided by the key rules installed in build.
    State validate(QString &input, int &) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};

// A digit counts whatever `chars` holds: "LOJA 2" with "-" answers true although it has no hyphen.
bool hasAnyOf(const QString &text, const QString &chars)
{
    for (const QChar c : text)
        if (c.isDigit() || chars.contains(c))
            return true;
    return false;
}

QFont bold(QFont f)
{
    f.setBold(true);
    return f;
}

QGroupBox *groupBox(const QString &title, QWidget *parent)
{
    auto *g = new QGroupBox(title, parent);
    g->setFont(bold(g->font()));
    return g;
}

// Children of a bold group box keep the normal font.
template <class W> W *plain(W *w)
{
    // A child inherits the bold of its box. Setting the weight on the widget itself takes
    // precedence over the inherited one.
    QFont f = w->font();
    f.setBold(false);
    w->setFont(f);
    return w;
}

} // namespace

// ------------------------------------------------------------ CodedRadioGroup

CodedRadioGroup::CodedRadioGroup(const QString &title, const QVector<Item> &items, QWidget *parent)
    : QGroupBox(title, parent), m_items(items), m_group(new QButtonGroup(this))
{
    setFont(bold(font()));
    auto *v = new QVBoxLayout(this);
    v->setSpacing(2);
    for (int i = 0; i < items.size(); ++i) {
        auto *b = plain(new QRadioButton(items[i].caption, this));
        b->setObjectName(QStringLiteral("rb") + items[i].value);
        // The button's id is its index in the items, which is how the click handler, value() and
        // setValue() get from a button to its code.
        m_group->addButton(b, i);
        v->addWidget(b);
    }
    // idClicked comes from a user's click and not from setChecked, so showing a record's value
    // with setValue does not write it back to the dataset.
    connect(m_group, &QButtonGroup::idClicked, this,
            [this](int id) { emit valueChosen(m_items.at(id).value); });
    if (!items.isEmpty())
        setFocusProxy(m_group->button(0));
}

QString CodedRadioGroup::value() const
{
    // checkedId answers -1 when no button is checked, which becomes an empty value.
    const int id = m_group->checkedId();
    return id >= 0 ? m_items.at(id).value : QString();
}

// Checks the first item whose code equals the trimmed value, and makes that button the one that
// gets the focus when the group is focused. An empty or unknown code unchecks everything and gives
// the focus back to the first button.
void CodedRadioGroup::setValue(const QString &value)
{
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items[i].value == value.trimmed()) {
            m_group->button(i)->setChecked(true);
            setFocusProxy(m_group->button(i));
            return;
        }
    // No item for the value: none checked.
    m_group->setExclusive(false);
    // An exclusive group does not let its checked button be unchecked, so exclusivity is lifted
    // for this loop and restored after it.
    for (QAbstractButton *b : m_group->buttons())
        b->setChecked(false);
    m_group->setExclusive(true);
    if (!m_items.isEmpty())
        setFocusProxy(m_group->button(0));
}

QVector<QAbstractButton *> CodedRadioGroup::buttons() const
{
    QVector<QAbstractButton *> out;
    for (QAbstractButton *b : m_group->buttons())
        out << b;
    return out;
}

// ------------------------------------------------------------------ TmdiCad004

QString TmdiCad004::textoBloqueio()
{
    return QStringLiteral("Item 04 - Atividade Principal da empresa será validado ao sair do "
                          "campo");
}

// The order counts: the dataset must be set before build, which binds the fields to it, and the
// previous CNAE must be taken before m_pronto lets the handlers react.
TmdiCad004::TmdiCad004(QWidget *parent)
    : ChapterWindow(QStringLiteral("TmdiCad004"), QLatin1String(kCodigo), parent)
{
    setWindowTitle(QStringLiteral("I - Informações Cadastrais"));
    if (TDmquestionario *dm = Dmquestionario())
        m_dataset = dm->QryCad;
    m_dialogoPesquisa = pesqCnaeDialog(this);
    m_dialogoTabela = [](QWidget *parent, QString *result) {
        return TfrmCnae::executa(parent, result);
    };
    build();

    // The search object and the CNAE list: a missing file is reported and the
    // chapter opens all the same (searches then find nothing).
    const QString folder = dataFolder();
    // When the search object cannot be made, m_pesquisa stays null and validaServico accepts
    // descriptions as they are typed.
    try {
        m_pesquisa = std::make_unique<TPesqCNAE>(folder);
        m_lista = m_pesquisa->list();
        if (!m_pesquisa->synonymsProblem().isEmpty())
            CaixaErro(m_pesquisa->synonymsProblem()); // searches go on without synonyms
    } catch (const MissingDataFile &e) {
        CaixaErro(e.message());
        try {
            // The search also fails when its rules are missing, and the list may still be readable
            // then. percentualSaiu needs just the list to find the CNAE of a description.
            m_lista = sharedCnaeList(folder);
        } catch (const MissingDataFile &) {
            // already reported: "SrcCNAE.dat" is the list and the search's first need
        }
    }
    // An empty list stands in for a missing one, because percentualSaiu uses m_lista without
    // testing it for null.
    if (!m_lista)
        m_lista = std::make_shared<const CnaeList>();

    // The CNAE on record counts as the previous one, so an unchanged code does not make
    // cnaeAlterado delete the complementary answers.
    if (m_dataset && m_dataset->isOpen())
        m_cnaeAnterior = m_dataset->asString(QStringLiteral("CNAE")).trimmed();
    atualizaComplementar();
    carregaCnaeSelecao();
    // A field focused from elsewhere (an error followed, a search refused)
    // is scrolled into view as Tab does.
    m_connections << connect(qApp, &QApplication::focusChanged, this,
                             [this](QWidget *, QWidget *now) {
                                 // focusChanged reports the whole application: `now` may be null
                                 // or belong to another window, so only widgets inside the
                                 // scrolled content are followed.
                                 if (now && m_scrollBox && m_scrollBox->widget()->isAncestorOf(now))
                                     m_scrollBox->ensureWidgetVisible(now);
                             });
    // A balloon follows its field when the chapter is scrolled.
    connect(m_scrollBox->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        for (BalloonHint *b : {m_balaoAtividade, m_balaoDv})
            if (b->isVisible())
                posicionaBalao(b);
    });
    // Set last: the handlers that test this flag ignore whatever happened while the widgets were
    // being built and filled.
    m_pronto = true;
}

TmdiCad004::~TmdiCad004()
{
    // FormClose has already emptied this list; the loop matters for a window destroyed without it.
    // QObject would drop the connections only in its own destructor, when the members the handlers
    // use are already gone.
    for (const auto &c : m_connections)
        disconnect(c);
}

void TmdiCad004::FormClose()
{
    // A second call does nothing, so the base class's FormClose runs once from here.
    if (m_fechado)
        return;
    // Both flags change before anything else, so that queued validations, timers and edit handlers
    // reached from now on find the window closed.
    m_fechado = true;
    m_pronto = false;
    // The lock was posted to the top-level window too, so it is lifted here before the chapter
    // that set it goes away.
    if (m_bloqueado)
        bloqueia(false);
    for (const auto &c : m_connections)
        disconnect(c);
    m_connections.clear();
    ChapterWindow::FormClose();
}

// Creates the items from top to bottom, then the tab order, and binds the dataset at the end, when
// all the widgets exist. Object names of the data fields come from nome(), while the binding uses
// the bare column names.
void TmdiCad004::build()
{
    const QString ano = contexto().AnoReferencia();
    QWidget *content = buildFrame({QStringLiteral("04 - DADOS CADASTRAIS COMPLEMENTARES")}, {});
    auto *outer = new QVBoxLayout(content);
    outer->setContentsMargins(12, 10, 12, 10);
    outer->setSpacing(8);

    // 01 and 02 side by side, 01A below 01.
    auto *row1 = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    // The caption takes the last two digits of the reference year: "2023" gives "31/12/23".
    auto *sitcad = new CodedRadioGroup(
        QStringLiteral("01. Situação Cadastral em 31/12/") + ano.mid(2, 2),
        {{QStringLiteral("01 - Em operação"), QStringLiteral("01")},
         {QStringLiteral("03 - Paralisada com informação"), QStringLiteral("03")},
         {QStringLiteral("04 - Extinta com informação"), QStringLiteral("04")}},
        content);
    sitcad->setObjectName(nome("SITCAD"));
    // The pair ties the group to its column. bindCustomFields saves a choice through it, and
    // refreshCustomFields shows the column's value through it.
    m_radios << qMakePair(sitcad, QStringLiteral("SITCAD"));
    left->addWidget(sitcad);
    auto *ocorr = new QHBoxLayout;
    auto *lblOcorr =
        new QLabel(QStringLiteral("01A. Data da Ocorrência para os itens 03 e 04"), content);
    lblOcorr->setObjectName(QStringLiteral("lblDataOcorrencia"));
    ocorr->addWidget(lblOcorr);
    m_datMes = new QComboBox(content);
    m_datMes->setObjectName(QStringLiteral("cmbDBEMesOcurr"));
    // The blank entry comes first and stands for no month, so index and month agree: index 3 is
    // "03". The two-digit text itself is what goes into DATMES.
    m_datMes->addItem(QString());
    for (int m = 1; m <= 12; ++m)
        m_datMes->addItem(QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')));
    ocorr->addWidget(m_datMes);
    ocorr->addWidget(new QLabel(QStringLiteral("/"), content));
    m_datAno = new QLineEdit(content);
    m_datAno->setObjectName(QStringLiteral("tbdeAnoOcurr"));
    m_datAno->setFixedWidth(m_datAno->fontMetrics().horizontalAdvance(QStringLiteral("00000")) +
                            16);
    installInputRule(m_datAno, InputRule::Numbers);
    ocorr->addWidget(m_datAno);
    ocorr->addStretch(1);
    left->addLayout(ocorr);
    left->addStretch(1);
    row1->addLayout(left, 1);
    auto *mudestr = new CodedRadioGroup(
        QStringLiteral(" 02. Mudanças Estruturais"),
        {{QStringLiteral("01 - Fusão ou cisão total"), QStringLiteral("01")},
         {QStringLiteral("02 - Cisão parcial"), QStringLiteral("02")},
         {QStringLiteral("03 - Incorporação de/por outra(s) empresa(s)"), QStringLiteral("03")},
         {QStringLiteral("06 - Alteração de CNPJ por outros motivos (esclareça em "
                         "\"OBSERVAÇÕES\")"),
          QStringLiteral("06")},
         {QStringLiteral("00 - Não houve mudanças"), QStringLiteral("00")}},
        content);
    mudestr->setObjectName(nome("MUDESTR"));
    m_radios << qMakePair(mudestr, QStringLiteral("MUDESTR"));
    row1->addWidget(mudestr, 1);
    outer->addLayout(row1);

    auto *outras = new CodedRadioGroup(
        QStringLiteral(" 02A. Outras formas de ligação entre empresas"),
        {{QStringLiteral("01 - A empresa fornece mão de obra que atua na atividade-fim de "
                         "outra(s) empresa(s)"),
          QStringLiteral("01")},
         {QStringLiteral("02 - A empresa contrata mão de obra terceirizada que atua em sua "
                         "atividade-fim"),
          QStringLiteral("02")},
         {QStringLiteral("03 - A empresa recebe/envia valores a título de compartilhamento ou "
                         "concentração de custos e despesas"),
          QStringLiteral("03")},
         {QStringLiteral("00 - Não há outras formas de ligação entre empresas"),
          QStringLiteral("00")}},
        content);
    outras->setObjectName(nome("OUTFORMASLIG"));
    m_radios << qMakePair(outras, QStringLiteral("OUTFORMASLIG"));
    outer->addWidget(outras);

    // 03: three linked CNPJs, root / suffix / check digits.
    auto *lig = groupBox(QStringLiteral(" 03. CNPJ de Ligação da Empresa "), content);
    auto *lg = new QGridLayout(lig);
    // The first index picks the part and the second the company: nomes[1][2] is "SUFLIG2". The
    // binding at the end of build uses the same tables, so a column renamed here changes in both
    // places.
    const char *const raiz[] = {"RAIZLIG", "RAIZLIG1", "RAIZLIG2"};
    const char *const suf[] = {"SUFLIG", "SUFLIG1", "SUFLIG2"};
    const char *const dv[] = {"DVLIG", "DVLIG1", "DVLIG2"};
    const int largura[] = {8, 4, 2};
    for (int r = 0; r < 3; ++r) {
        lg->addWidget(
            plain(new QLabel(QStringLiteral("Sucessora/Antecessora  Empresa Ligada"), lig)), r, 0);
        const char *const *nomes[] = {raiz, suf, dv};
        for (int p = 0; p < 3; ++p) {
            auto *e = plain(new QLineEdit(lig));
            e->setObjectName(nome(nomes[p][r]));
            e->setMaxLength(largura[p]);
            e->setFixedWidth(
                e->fontMetrics().horizontalAdvance(QString(largura[p] + 1, QLatin1Char('0'))) + 16);
            installInputRule(e, InputRule::Numbers);
            m_lig[r][p] = e;
            // The three edits take the grid columns 1, 3 and 5. Their separators sit in 2 and 4,
            // and column 6 takes the remaining width.
            lg->addWidget(e, r, 1 + 2 * p);
            if (p < 2)
                lg->addWidget(
                    plain(new QLabel(p == 0 ? QStringLiteral("/") : QStringLiteral("-"), lig)), r,
                    2 + 2 * p);
            // Row and part are captured by value, since the loop variables are gone when the user
            // types.
            connect(e, &QLineEdit::textEdited, this,
                    [this, r, p](const QString &t) { avancaLigacao(r, p, t); });
        }
    }
    lg->setColumnStretch(6, 1);
    outer->addWidget(lig);

    // 04-09: activities and shares of revenue.
    auto *ativ = groupBox(
        QStringLiteral(" Principais Atividades Realizadas por Ordem de Participação na Receita "),
        content);
    auto *ag = new QGridLayout(ativ);
    auto *hdrPerc = plain(new QLabel(QStringLiteral("% da Receita"), ativ));
    ag->addWidget(hdrPerc, 0, 3, Qt::AlignCenter);
    const char *const servicos[] = {"SERVICO1", "SERVICO2", "SERVICO3"};
    const char *const percs[] = {"PERC1", "PERC2", "PERC3"};
    for (int i = 0; i < 3; ++i) {
        ag->addWidget(plain(new QLabel(QStringLiteral("0%1").arg(4 + i), ativ)), 1 + i, 0);
        auto *s = plain(new QLineEdit(ativ));
        s->setObjectName(nome(servicos[i]));
        s->setValidator(new UpperCaseValidator(s));
        // Without context menu and drops, a paste comes in through the keyboard, where the key
        // rule below looks at the clipboard first.
        s->setContextMenuPolicy(Qt::PreventContextMenu);
        s->setAcceptDrops(false);
        if (i == 0) {
            // The first activity takes letters without signs, and a paste is checked as a whole
            // because its characters do not pass the rule one by one. "COMERCIO 24H" is dropped
            // for its digits, "COM. DE ROUPAS" for its dot.
            ui::installKeyRule(s, [](QChar c) {
                // A paste that would bring digits or signs in is dropped.
                if (c == kKeyCtrlV) {
                    const auto clip = ui::clipboardText();
                    if (clip && hasAnyOf(*clip, QStringLiteral("-./")))
                        return KeyDecision{KeyAction::Reject, QString()};
                    return KeyDecision{};
                }
                return SoLetrasSemSinais(c);
            });
        } else {
            // Activities 2 and 3 are looser: a paste is dropped for a digit or a hyphen alone, so
            // "COM./IND." comes in here but not in activity 1.
            ui::installKeyRule(s, [](QChar c) {
                if (c == kKeyCtrlV) {
                    const auto clip = ui::clipboardText();
                    if (clip && hasAnyOf(*clip, QStringLiteral("-")))
                        return KeyDecision{KeyAction::Reject, QString()};
                    return KeyDecision{};
                }
                return SoLetras(c);
            });
        }
        // The filter sees the focus enter and leave, which starts the check of the activity; the
        // percentage fields use it for the CNAE.
        s->installEventFilter(this);
        m_servico[i] = s;
        ag->addWidget(s, 1 + i, 1);
        ag->addWidget(plain(new QLabel(QStringLiteral("0%1").arg(7 + i), ativ)), 1 + i, 2,
                      Qt::AlignRight);
        auto *p = plain(new QLineEdit(ativ));
        p->setObjectName(nome(percs[i]));
        p->setMaxLength(3);
        p->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        p->setFixedWidth(p->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 16);
        installInputRule(p, InputRule::Numbers);
        p->installEventFilter(this);
        m_perc[i] = p;
        ag->addWidget(p, 1 + i, 3);
        // The handlers number the activities 1 to 3, as the columns SERVICO1 to SERVICO3 do, while
        // the arrays count from 0; hence i + 1 here and n - 1 there.
        connect(s, &QLineEdit::textEdited, this,
                [this, i](const QString &t) { servicoEditado(i + 1, t); });
        connect(p, &QLineEdit::textEdited, this, [this, i] { percentualEditado(i + 1); });
    }
    ag->setColumnStretch(1, 1);
    outer->addWidget(ativ);

    // 10: CNAE with its buttons; the change of activity beside it.
    auto *row10 = new QHBoxLayout;
    auto *cnaeBox = groupBox(QStringLiteral(" 10. Código da CNAE"), content);
    auto *cg = new QHBoxLayout(cnaeBox);
    m_cnae = plain(new QLineEdit(cnaeBox));
    m_cnae->setObjectName(nome("CNAE"));
    m_cnae->setFixedWidth(m_cnae->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 16);
    installInputRule(m_cnae, InputRule::Numbers);
    m_cnae->installEventFilter(this);
    m_dvCnae = plain(new QLineEdit(cnaeBox));
    m_dvCnae->setObjectName(nome("DVCNAE"));
    m_dvCnae->setFixedWidth(m_dvCnae->fontMetrics().horizontalAdvance(QStringLiteral("000")) + 16);
    installInputRule(m_dvCnae, InputRule::Numbers);
    m_dvCnae->installEventFilter(this);
    cg->addWidget(m_cnae);
    cg->addWidget(plain(new QLabel(QStringLiteral("-"), cnaeBox)));
    cg->addWidget(m_dvCnae);
    m_btnCodigos = plain(new QPushButton(QStringLiteral("&Códigos CNAE "), cnaeBox));
    m_btnCodigos->setObjectName(QStringLiteral("btnCodigosCnae"));
    m_btnAjuda = plain(new QPushButton(QStringLiteral("Ajuda"), cnaeBox));
    m_btnAjuda->setObjectName(QStringLiteral("btnAjuda"));
    cg->addWidget(m_btnCodigos);
    cg->addWidget(m_btnAjuda);
    cg->addStretch(1);
    m_btnComplementar =
        plain(new QPushButton(QStringLiteral("&Informações Complementares"), cnaeBox));
    m_btnComplementar->setObjectName(QStringLiteral("btnInfComplementares"));
    // Hidden until atualizaComplementar finds that the CNAE and the first activity call for the
    // complementary questionnaire.
    m_btnComplementar->setVisible(false);
    cg->addWidget(m_btnComplementar);
    row10->addWidget(cnaeBox, 1);
    outer->addLayout(row10);
    connect(m_btnCodigos, &QPushButton::clicked, this, &TmdiCad004::codigosCnaeClick);
    connect(m_btnAjuda, &QPushButton::clicked, this, &TmdiCad004::ajudaClick);
    connect(m_btnComplementar, &QPushButton::clicked, this, &TmdiCad004::abreComplementar);

    auto *mud = new QGroupBox(content);
    auto *mg = new QGridLayout(mud);
    m_mudAtiv =
        new QCheckBox(QStringLiteral("Empresa mudou de Atividade nos últimos 3 anos?"), mud);
    m_mudAtiv->setObjectName(nome("MUDATIV"));
    mg->addWidget(m_mudAtiv, 0, 0, 1, 4);
    mg->addWidget(new QLabel(QStringLiteral("Desde Quando?"), mud), 1, 0);
    m_mudAno = new QLineEdit(mud);
    m_mudAno->setObjectName(nome("MUDANO"));
    m_mudAno->setMaxLength(4);
    m_mudAno->setFixedWidth(m_mudAno->fontMetrics().horizontalAdvance(QStringLiteral("00000")) +
                            16);
    m_mudAno->setContextMenuPolicy(Qt::PreventContextMenu);
    m_mudAno->installEventFilter(this);
    // Besides digits and backspace, tab (9), line feed (10) and Esc (27) pass, so that the rule
    // does not swallow the keys used to leave the field. Enter moves on to the next field.
    ui::installKeyRule(m_mudAno, [](QChar c) {
        if (c == kKeyEnter)
            return KeyDecision{KeyAction::MoveOn, QString()};
        if (c.isDigit() || c == kKeyBackspace || c == QChar(9) || c == QChar(10) || c == QChar(27))
            return KeyDecision{};
        return KeyDecision{KeyAction::Reject, QString()};
    });
    mg->addWidget(m_mudAno, 1, 1);
    mg->addWidget(new QLabel(QStringLiteral("Descrição atividade anterior"), mud), 1, 2);
    m_descAtiv = new QLineEdit(mud);
    m_descAtiv->setObjectName(nome("DESCATIV"));
    mg->addWidget(m_descAtiv, 1, 3);
    mg->setColumnStretch(3, 1);
    outer->addWidget(mud);
    connect(m_mudAtiv, &QCheckBox::clicked, this, &TmdiCad004::mudAtivClick);
    connect(m_mudAno, &QLineEdit::textEdited, this, &TmdiCad004::mudAnoEditado);

    auto *row11 = new QHBoxLayout;
    auto *simples = new CodedRadioGroup(
        QStringLiteral(" 11. Forma de Tributação Utilizada pela Empresa "),
        {{QStringLiteral("1 - Lucro Real"), QStringLiteral("1")},
         {QStringLiteral("2 - Lucro Presumido ou Arbitrado"), QStringLiteral("2")},
         {QStringLiteral("3 - Sistema \"Simples Nacional\""), QStringLiteral("3")},
         {QStringLiteral("4 - Imune ou Isenta"), QStringLiteral("4")}},
        content);
    simples->setObjectName(nome("SIMPLES"));
    m_radios << qMakePair(simples, QStringLiteral("SIMPLES"));
    row11->addWidget(simples, 1);
    auto *sel = groupBox(QStringLiteral(" Código da CNAE de Seleção "), content);
    auto *sg = new QHBoxLayout(sel);
    m_cnaeSel = plain(new QLineEdit(sel));
    m_cnaeSel->setObjectName(QStringLiteral("edtCNAESEL"));
    m_dvCnaeSel = plain(new QLineEdit(sel));
    m_dvCnaeSel->setObjectName(QStringLiteral("edtDVCNAESEL"));
    m_dscCnaeSel = plain(new QLineEdit(sel));
    m_dscCnaeSel->setObjectName(QStringLiteral("edtDSCCNAESEL"));
    m_cnaeSel->setFixedWidth(m_cnae->width());
    m_dvCnaeSel->setFixedWidth(m_dvCnae->width());
    // The selection CNAE is for display: these fields are not bound to the dataset, are filled by
    // carregaCnaeSelecao and stay out of the tab order.
    for (QLineEdit *e : {m_cnaeSel, m_dvCnaeSel, m_dscCnaeSel}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    sg->addWidget(m_cnaeSel);
    sg->addWidget(plain(new QLabel(QStringLiteral("-"), sel)));
    sg->addWidget(m_dvCnaeSel);
    sg->addWidget(m_dscCnaeSel, 1);
    row11->addWidget(sel, 2, Qt::AlignTop);
    outer->addLayout(row11);
    outer->addStretch(1);

    // Balloons: the pending check of activity 1, and the advice on the check digit.
    m_balaoAtividade = new BalloonHint(this);
    m_balaoAtividade->setObjectName(QStringLiteral("BalaoDica"));
    m_balaoAtividade->setLines({QStringLiteral("ATENÇÃO:"),
                                QStringLiteral("Enquanto estiver digitando este campo  o"),
                                QStringLiteral("sistema estará bloqueado !!!"),
                                QStringLiteral("Tecle <Tab> ou <Enter> para validá-lo.")});
    m_balaoDv = new BalloonHint(this);
    m_balaoDv->setObjectName(QStringLiteral("BalaoDicaDv"));
    m_balaoDv->setLines({QStringLiteral("  Utilizar \"Códigos CNAE\"  para  "),
                         QStringLiteral("  seleção de atividade.           ")});

    // Tab order as the items read.
    QWidget *previous = nullptr;
    // Links each widget to the one passed before it, so the order of the calls below is the tab
    // order. A new field has to be added at its place in this sequence.
    auto chain = [&previous](QWidget *w) {
        if (previous)
            QWidget::setTabOrder(previous, w);
        previous = w;
    };
    for (QAbstractButton *b : sitcad->buttons())
        chain(b);
    chain(m_datMes);
    chain(m_datAno);
    for (QAbstractButton *b : mudestr->buttons())
        chain(b);
    for (QAbstractButton *b : outras->buttons())
        chain(b);
    for (auto &r : m_lig)
        for (QLineEdit *e : r)
            chain(e);
    for (int i = 0; i < 3; ++i) {
        chain(m_servico[i]);
        chain(m_perc[i]);
    }
    chain(m_cnae);
    chain(m_dvCnae);
    chain(m_btnCodigos);
    chain(m_btnAjuda);
    chain(m_btnComplementar);
    chain(m_mudAtiv);
    chain(m_mudAno);
    chain(m_descAtiv);
    for (QAbstractButton *b : simples->buttons())
        chain(b);

    // With no open dataset nothing is bound; the chapter still shows, with empty fields.
    if (m_dataset && m_dataset->isOpen()) {
        m_binder = new FieldBinder(m_dataset, this);
        for (int i = 0; i < 3; ++i) {
            m_binder->bind(m_servico[i], QLatin1String(servicos[i]), 300);
            m_binder->bind(m_perc[i], QLatin1String(percs[i]), 3);
            for (int p = 0; p < 3; ++p) {
                const char *const *nomes[] = {raiz, suf, dv};
                m_binder->bind(m_lig[i][p], QLatin1String(nomes[p][i]), largura[p]);
            }
        }
        m_binder->bind(m_cnae, QStringLiteral("CNAE"), 4);
        m_binder->bind(m_dvCnae, QStringLiteral("DVCNAE"), 1);
        m_binder->bind(m_datAno, QStringLiteral("DATANO"), 4);
        m_binder->bind(m_mudAno, QStringLiteral("MUDANO"), 4);
        m_binder->bind(m_descAtiv, QStringLiteral("DESCATIV"), 255);
        bindCustomFields();
    }
}

void TmdiCad004::bindCustomFields()
{
    for (const auto &r : m_radios) {
        // The column name is copied into the handler, because the pair it comes from is a loop
        // variable.
        const QString field = r.second;
        connect(r.first, &CodedRadioGroup::valueChosen, this,
                [this, field](const QString &v) { setField(field, v); });
    }
    // activated is sent for a user's choice, not for setCurrentIndex, so a refresh does not write
    // the month back.
    connect(m_datMes, &QComboBox::activated, this,
            [this](int i) { setField(QStringLiteral("DATMES"), m_datMes->itemText(i)); });
    // fieldChanged tells the position of the changed field, so the position of CNAE is looked up
    // once here.
    const int cnaeIndex = m_dataset->fieldNames().indexOf(QStringLiteral("CNAE"));
    // The dataset belongs to the data module and may outlive this window, so the connection is
    // kept for FormClose to cut. A new CNAE is handled first, then the controls are refreshed,
    // with whatever that handling changed already in the record.
    m_connections << connect(m_dataset, &Query::fieldChanged, this, [this, cnaeIndex](int i) {
        if (i == cnaeIndex)
            cnaeAlterado();
        refreshCustomFields();
    });
    m_connections << connect(m_dataset, &Query::recordChanged, this,
                             &TmdiCad004::refreshCustomFields);
    refreshCustomFields();
}

// Copies the record to the controls that FieldBinder does not handle. None of the setters used
// here sends the signal that saves a user's choice (valueChosen, activated, clicked), so a refresh
// does not start another change.
void TmdiCad004::refreshCustomFields()
{
    if (!m_dataset || !m_dataset->isOpen())
        return;
    for (const auto &r : m_radios) {
        const QString v = fieldText(r.second);
        if (r.first->value() != v)
            r.first->setValue(v);
    }
    // findText answers -1 for a month that is not in the list; qMax turns that into entry 0, the
    // blank one.
    const int mes = m_datMes->findText(fieldText(QStringLiteral("DATMES")));
    m_datMes->setCurrentIndex(qMax(0, mes));
    // Anything but "S", an empty field included, counts as no change of activity and disables the
    // year and the earlier description.
    const bool mudou = fieldText(QStringLiteral("MUDATIV")) == QLatin1String("S");
    m_mudAtiv->setChecked(mudou);
    m_mudAno->setEnabled(mudou);
    m_descAtiv->setEnabled(mudou);
}

QString TmdiCad004::fieldText(const QString &name) const
{
    // A closed dataset or an unknown column reads as empty text, so callers cannot tell these
    // cases from an empty field.
    if (!m_dataset || !m_dataset->isOpen())
        return QString();
    const Field *f = m_dataset->findField(name);
    return f ? f->asString() : QString();
}

// The way by which this window's own code writes a column. Database errors end here in a message,
// so callers carry on without knowing whether the value was stored.
void TmdiCad004::setField(const QString &name, const QString &value)
{
    if (!m_dataset || !m_dataset->isOpen())
        return;
    try {
        // A record that is just being browsed must be put in edit state before a field can change;
        // one already being edited or inserted is left as it is.
        if (m_dataset->state() == Query::State::Browse)
            m_dataset->edit();
        // An equal value is not written, so no change is announced for it and cnaeAlterado is not
        // called without need.
        if (fieldText(name) != value)
            m_dataset->fieldByName(name).setAsString(value);
    } catch (const DbError &e) {
        CaixaErro(e.message());
    }
}

// ---------------------------------------------------------- activities

void TmdiCad004::bloqueia(bool locked)
{
    // The flag changes now, while the buttons and the balloon follow when event() receives the
    // message. In the message 0 locks and 1 unlocks, and the explaining text goes along with a
    // lock only.
    m_bloqueado = locked;
    const int wParam = locked ? 0 : 1;
    const QString texto = locked ? textoBloqueio() : QString();
    // The main window forwards the message to the questionnaire window; alone
    // (no main window) the questionnaire window is the top level and takes it.
    postBloqueio(window(), wParam, texto);
    postBloqueio(this, wParam, texto);
}

bool TmdiCad004::event(QEvent *e)
{
    if (e->type() == WM_BLOQUEIO) {
        const bool locked = !static_cast<BloqueioEvent *>(e)->desbloqueia();
        m_btnCodigos->setEnabled(!locked);
        m_btnAjuda->setEnabled(!locked);
        // The focus may have moved on by the time the message arrives, so the balloon is shown
        // only if activity 1 still has it. 120 is the shift in pixels from the field's left edge.
        if (locked && m_servico[0]->hasFocus())
            mostraBalao(m_balaoAtividade, m_servico[0], 120);
        else
            m_balaoAtividade->hide();
        return true;
    }
    return ChapterWindow::event(e);
}

void TmdiCad004::servicoEditado(int n, const QString &text)
{
    // Text set while the chapter is being built is not an edit by the user and must not start a
    // check or a lock.
    if (!m_pronto)
        return;
    if (text.trimmed().isEmpty()) {
        // An emptied activity: nothing to check, its CNAE and share are forgotten.
        const bool eraPendente = m_validacaoPendente;
        m_validacaoPendente = false;
        if (eraPendente && m_bloqueado)
            bloqueia(false);
        m_cnaeServico[n - 1].clear();
        m_dvServico[n - 1].clear();
        // clear() does not send textEdited, so the percentage handler stays quiet; the column is
        // emptied explicitly on the next line.
        m_perc[n - 1]->clear();
        setField(QStringLiteral("PERC%1").arg(n), QString());
        // With this share gone, another activity may now be the main one.
        recalculaCnae();
        return;
    }
    m_validacaoPendente = true;
    // A new description needs its own CNAE.
    m_cnaeServico[n - 1].clear();
    m_dvServico[n - 1].clear();
    // Only activity 1 locks the program while it is typed. Testing m_bloqueado sends the lock with
    // the first key and not again with each further one.
    if (n == 1 && !m_bloqueado)
        bloqueia(true);
}

void TmdiCad004::servicoSaiu(int n)
{
    // The window may be destroyed before the queued call runs; the guarded pointer is null then.
    QPointer<TmdiCad004> self(this);
    // The check can open a dialog and move the focus, so it is queued until the current focus
    // change is over. Run directly, it would interfere with the move that triggered it.
    QMetaObject::invokeMethod(
        this,
        [self, n] {
            if (self)
                self->validaServico(n);
        },
        Qt::QueuedConnection);
    // The lock ends at once, before the check. If the user then cancels the search, the activity
    // is still pending, and the focus coming back to activity 1 locks again through eventFilter.
    if (m_bloqueado)
        bloqueia(false);
    // The first activity's text also decides whether the complementary questionnaire is needed.
    atualizaComplementar();
}

void TmdiCad004::validaServico(int n)
{
    // The search dialog runs its own event loop, so another queued check can arrive while one is
    // open; m_validando turns it away.
    if (m_fechado || !m_validacaoPendente || m_validando)
        return;
    QLineEdit *field = m_servico[n - 1];
    const QString text = field->text();
    // This result stands when there is no search object, and the description is then accepted as
    // typed.
    int result = TPesqCNAE::SemPesquisa;
    if (m_pesquisa && !text.trimmed().isEmpty()) {
        m_validando = true;
        result = m_pesquisa->validate(text, m_dialogoPesquisa);
        m_validando = false;
    }
    // The chapter may have been closed while the dialog was open; the result is dropped then.
    if (m_fechado)
        return;
    switch (result) {
    case TPesqCNAE::Escolhida: {
        const QString descricao = m_pesquisa->descricao().toUpper();
        setField(QStringLiteral("SERVICO%1").arg(n), descricao);
        // The chosen CNAE is remembered for this activity, so that recalculaCnae can return to it
        // when the percentages make the activity the main one.
        m_cnaeServico[n - 1] = m_pesquisa->cnae();
        m_dvServico[n - 1] = m_pesquisa->dv();
        // The choice goes into the record at once, whichever activity it belongs to. Leaving a
        // percentage field later puts the main activity's CNAE in its place if that one is known.
        setField(QStringLiteral("CNAE"), m_pesquisa->cnae());
        setField(QStringLiteral("DVCNAE"), m_pesquisa->dv());
        m_validacaoPendente = false;
        atualizaComplementar();
        break;
    }
    // The pending flag stays set, so leaving the field again repeats the check even if the text
    // was not touched.
    case TPesqCNAE::Cancelada:
        // The description must be written again: back into the field.
        field->setFocus(Qt::OtherFocusReason);
        break;
    // No search needed: the text stays as it is and no CNAE is noted for it. percentualSaiu may
    // still find one by looking the description up in the list.
    default:
        m_validacaoPendente = false;
        break;
    }
}

// ---------------------------------------------------------- percentages

void TmdiCad004::percentualEditado(int n)
{
    if (!m_pronto)
        return;
    // The three shares are judged together after each key, so an entry in one field can fail
    // because of the other two. The edited field is selected, and the next key replaces the
    // refused value.
    const QString erro = percentageError(m_perc[0]->text(), m_perc[1]->text(), m_perc[2]->text());
    if (!erro.isEmpty()) {
        CaixaErro(erro);
        m_perc[n - 1]->selectAll();
    }
}

void TmdiCad004::percentualSaiu()
{
    if (!m_pronto)
        return;
    for (int i = 0; i < 3; ++i) {
        // A CNAE already known for the activity, such as one chosen in the search, is kept and not
        // looked up again.
        if (!m_cnaeServico[i].isEmpty())
            continue;
        // The whole description has to match a line of the list, apart from accents, case and
        // outer blanks; otherwise the activity stays without a CNAE.
        const int at = m_lista->findDescription(m_servico[i]->text());
        if (at >= 0) {
            m_cnaeServico[i] = m_lista->at(at).cnae();
            m_dvServico[i] = m_lista->at(at).dv();
        }
    }
    recalculaCnae();
}

void TmdiCad004::recalculaCnae()
{
    // The answer is the number of the activity, or 0 for none: with 2, the entries at index 1 are
    // written to the record.
    const int n = mainActivity(percentValue(m_perc[0]->text()), percentValue(m_perc[1]->text()),
                               percentValue(m_perc[2]->text()));
    // An activity whose CNAE is not known leaves the CNAE as typed.
    if (n == 0 || m_cnaeServico[n - 1].isEmpty())
        return;
    // Storing the CNAE runs cnaeAlterado through the dataset's signal, so the complementary
    // answers are dealt with before the check digit is written.
    setField(QStringLiteral("CNAE"), m_cnaeServico[n - 1]);
    setField(QStringLiteral("DVCNAE"), m_dvServico[n - 1]);
}

// ---------------------------------------------------------- CNAE

void TmdiCad004::cnaeAlterado()
{
    if (!m_pronto || !m_dataset)
        return;
    const QString cnae = fieldText(QStringLiteral("CNAE")).trimmed();
    TDmquestionario *dm = Dmquestionario();
    // Deletes the complementary answers of this company for the reference year. They belong to the
    // CNAE they were given for, so both an emptied and a changed code call this.
    auto apaga = [this, dm] {
        if (!dm)
            return;
        try {
            ApagaRespostasComplementares(dm->DbQov, contexto().AnoReferencia(),
                                       fieldText(QStringLiteral("EMPRESA")));
        } catch (const DbError &e) {
            CaixaErro(e.message());
        }
    };
    if (cnae.isEmpty()) {
        // With no previous code there is nothing to delete, so a field that was empty already ends
        // here.
        if (m_cnaeAnterior.isEmpty())
            return;
        setField(QStringLiteral("DVCNAE"), QString());
        apaga();
        m_cnaeAnterior.clear();
        m_btnComplementar->setVisible(false);
        return;
    }
    // A code is acted on when its four digits are complete. Coming from 4711, "471" is passed over
    // and the answers stay; "4712" deletes them; "4711" typed again changes nothing.
    if (cnae.size() != 4 || cnae == m_cnaeAnterior)
        return;
    apaga();
    // The answers now belong to no CNAE: a later change must not delete new ones.
    m_cnaeAnterior = cnae;
    atualizaComplementar();
    // isVisible is also false while the window itself is not shown, so the questionnaire does not
    // open by itself behind a hidden chapter.
    if (m_btnComplementar->isVisible()) {
        QPointer<TmdiCad004> self(this);
        // The opening waits for the next turn of the event loop: abreComplementar saves the
        // dataset, which at this point is still announcing the change that led here.
        QTimer::singleShot(0, this, [self] {
            if (self && !self->m_fechado)
                self->abreComplementar();
        });
    }
}

void TmdiCad004::atualizaComplementar()
{
    const bool precisa = TemQuestionarioComplementar(fieldText(QStringLiteral("CNAE")).trimmed(),
                                             fieldText(QStringLiteral("SERVICO1")));
    m_btnComplementar->setVisible(precisa);
    // A needed questionnaire that cannot be opened, because no opener is installed, leaves the
    // button visible but disabled.
    m_btnComplementar->setEnabled(hasComplementaryOpener());
}

void TmdiCad004::abreComplementar()
{
    // The record is saved before the questionnaire opens, so that the stored CNAE and activity are
    // those on the screen.
    if (TDmquestionario *dm = Dmquestionario())
        dm->GravaDataSet(m_dataset);
    openComplementaryQuestionnaire(this);
}

void TmdiCad004::codigosCnaeClick()
{
    QString result;
    // False covers a cancelled dialog as well as a table that could not be opened; the record is
    // left alone in both cases.
    if (!m_dialogoTabela || !m_dialogoTabela(this, &result))
        return;
    // The dialog joins code and check digit: "47113" is split into "4711" and "3".
    setField(QStringLiteral("CNAE"), result.left(4));
    setField(QStringLiteral("DVCNAE"), result.mid(4));
}

void TmdiCad004::ajudaClick()
{
    help::mostra(help::kAtividades);
}

// ---------------------------------------------------------- change of activity

void TmdiCad004::mudAtivClick(bool checked)
{
    setField(QStringLiteral("MUDATIV"), checked ? QStringLiteral("S") : QStringLiteral("N"));
    // Unticking the box also removes the year and the earlier description, so the record keeps no
    // details of a change denied.
    if (!checked) {
        setField(QStringLiteral("MUDANO"), QString());
        setField(QStringLiteral("DESCATIV"), QString());
    }
    // Repeated here although refreshCustomFields does the same, because without an open dataset
    // setField does nothing and no refresh follows.
    m_mudAno->setEnabled(checked);
    m_descAtiv->setEnabled(checked);
}

void TmdiCad004::mudAnoEditado()
{
    if (!m_pronto)
        return;
    const QString erro = changeYearTypingError(m_mudAno->text(), contexto().AnoReferencia());
    if (!erro.isEmpty()) {
        CaixaErro(erro);
        m_mudAno->selectAll();
    }
}

bool TmdiCad004::mudAnoSaiu()
{
    const QString erro = changeYearExitError(m_mudAno->text(), contexto().AnoReferencia());
    if (erro.isEmpty())
        return true;
    CaixaErro(erro);
    // The focus is still moving when this runs, so the return to the field is queued. By then the
    // box may have been unticked and the field disabled, hence the test.
    QPointer<QLineEdit> edit(m_mudAno);
    QMetaObject::invokeMethod(
        this,
        [edit] {
            if (edit && edit->isEnabled())
                edit->setFocus(Qt::OtherFocusReason);
        },
        Qt::QueuedConnection);
    return false;
}

// ---------------------------------------------------------- linked companies

void TmdiCad004::avancaLigacao(int row, int part, const QString &text)
{
    if (!m_pronto)
        return;
    const int largura[] = {8, 4, 2};
    // The focus moves on once the part is full: 8 digits for the root, 4 for the suffix, 2 for the
    // check digits.
    if (text.trimmed().size() < largura[part])
        return;
    // Goes to the next part of the same CNPJ, then to the root of the next one: row 1, part 2
    // leads to m_lig[2][0]. After the last part of the third CNPJ comes activity 1.
    QWidget *next = nullptr;
    if (part < 2)
        next = m_lig[row][part + 1];
    else if (row < 2)
        next = m_lig[row + 1][0];
    else
        next = m_servico[0];
    QPointer<QWidget> target(next);
    // Queued so that the key being handled is finished in its own field first. The tab reason
    // makes the next edit select its content, as Tab itself would.
    QMetaObject::invokeMethod(
        this,
        [target] {
            if (target)
                target->setFocus(Qt::TabFocusReason);
        },
        Qt::QueuedConnection);
}

// ---------------------------------------------------------- balloons and focus

void TmdiCad004::mostraBalao(BalloonHint *balloon, QWidget *field, int offset)
{
    // Scrolling comes first because the balloon's place is worked out from where the field then
    // stands. Field and offset are stored on the balloon itself, so that the scroll handler can
    // place it again without knowing either.
    m_scrollBox->ensureWidgetVisible(field);
    balloon->setProperty("campo", QVariant::fromValue<QObject *>(field));
    balloon->setProperty("deslocamento", offset);
    posicionaBalao(balloon);
    balloon->show();
    balloon->raise();
}

void TmdiCad004::posicionaBalao(BalloonHint *balloon)
{
    auto *field = qobject_cast<QWidget *>(balloon->property("campo").value<QObject *>());
    if (!field)
        return;
    const int offset = balloon->property("deslocamento").toInt();
    const QRect f(field->mapTo(this, QPoint()), field->size());
    // Above the field, so neither the field nor what is typed is covered;
    // below it when the chapter has no room above.
    const int x = qBound(0, f.left() + offset, qMax(0, width() - balloon->width()));
    // With the field's top at 40 and a balloon 60 high, y is 40 - 60 - 2 = -22, so the balloon
    // goes 4 pixels below the field, or higher if it would pass the window's lower edge.
    int y = f.top() - balloon->height() - 2;
    if (y < 0)
        y = qMin(f.bottom() + 4, qMax(0, height() - balloon->height()));
    balloon->move(x, y);
}

bool TmdiCad004::eventFilter(QObject *watched, QEvent *e)
{
    const QEvent::Type t = e->type();
    if (t == QEvent::FocusIn || t == QEvent::FocusOut || t == QEvent::MouseButtonPress) {
        // A window that is deactivated (a dialog, a message box) is not a field left.
        const bool realMove =
            t != QEvent::FocusOut ||
            (static_cast<QFocusEvent *>(e)->reason() != Qt::ActiveWindowFocusReason &&
             static_cast<QFocusEvent *>(e)->reason() != Qt::PopupFocusReason);
        for (int i = 0; i < 3; ++i) {
            if (watched == m_servico[i]) {
                // Coming back to activity 1 with its check still pending, as after a cancelled
                // search, locks again without waiting for a key.
                if (t == QEvent::FocusIn && i == 0 && m_validacaoPendente && !m_bloqueado &&
                    m_pronto)
                    bloqueia(true);
                else if (t == QEvent::FocusOut && realMove && m_pronto)
                    servicoSaiu(i + 1);
            } else if (watched == m_perc[i] && t == QEvent::FocusOut && realMove) {
                percentualSaiu();
            }
        }
        // The code present on entering the field becomes the one that cnaeAlterado compares with.
        if (watched == m_cnae && t == QEvent::FocusIn)
            m_cnaeAnterior = fieldText(QStringLiteral("CNAE")).trimmed();
        // A click or the arriving focus shows the advice, and any loss of focus hides it, that of
        // a deactivated window included.
        if (watched == m_dvCnae) {
            if (t == QEvent::FocusOut)
                m_balaoDv->hide();
            else
                mostraBalao(m_balaoDv, m_dvCnae, 0);
        }
        if (watched == m_mudAno && t == QEvent::FocusOut && realMove && m_pronto &&
            m_mudAno->isEnabled()) {
            // The check box stays reachable, so a change ticked by mistake can be undone.
            if (QApplication::focusWidget() != m_mudAtiv)
                mudAnoSaiu();
        }
    }
    // The events are only observed here; whether one is held back is left to the base class.
    return ChapterWindow::eventFilter(watched, e);
}

void TmdiCad004::carregaCnaeSelecao()
{
    TDmquestionario *dm = Dmquestionario();
    if (!dm || !m_dataset || !m_dataset->isOpen())
        return;
    Query *q = dm->qryCnaeSel;
    try {
        // The query is shared through the data module, so it is closed before it gets new
        // parameters and again after reading. With no row the three fields stay blank.
        q->close();
        q->setParam(QStringLiteral("pEmpresa"), fieldText(QStringLiteral("EMPRESA")));
        q->setParam(QStringLiteral("pAno"), contexto().AnoReferencia());
        q->open();
        if (!q->isEmpty()) {
            q->first();
            m_cnaeSel->setText(q->asString(QStringLiteral("CNAESEL")));
            m_dvCnaeSel->setText(q->asString(QStringLiteral("DVCNAESEL")));
            m_dscCnaeSel->setText(q->asString(QStringLiteral("DSCCNAESEL")));
            // The cursor goes to the start so that a description longer than the field shows its
            // beginning.
            m_dscCnaeSel->setCursorPosition(0);
        }
        q->close();
    } catch (const DbError &e) {
        CaixaErro(e.message());
    }
}

// ---------------------------------------------------------- installation

void installActivityChapter(ShellFeatures &features)
{
    // Registers how to make the window, not a window: each call of the function creates a new
    // chapter.
    TmForm::registerChapter(TopicoDoCapitulo(QLatin1String(kCodigo)),
                            [](TmForm &) -> ChapterWindow * { return new TmdiCad004; });
    features.criaPesquisaCnae = [](IShell &) {
        // The search dialog's instruction, and the CNAE list read now rather
        // than when the chapter first opens.
        TPesqCNAE::setInstrucao(defaultCnaeInstruction());
        try {
            // The returned list is not needed here. sharedCnaeList keeps what it has read for the
            // whole process, so the chapter's constructor gets it without reading the file again.
            sharedCnaeList(dataFolder());
        } catch (const MissingDataFile &) {
            // reported when the activity chapter opens
        }
    };
}

} // namespace qov
