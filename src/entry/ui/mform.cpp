/*
 * Runs the questionnaire window: an outline of topics on the left and one chapter window at a time
 * on the right. Opening a topic leads to Outline1Click, which saves the datasets, closes the old
 * chapter, builds the new one and, for an error, adds the error bar and brings the field into
 * view. The shared ErrorFocusState carries the target topic, field and mode to that method and to
 * the bar's buttons. While m_selecting is set, the outline's selection can move without opening a
 * chapter. Closing runs through fecha, which refuses while a justification is pending.
 */
#include "entry/ui/mform.h"

#include "base/bloqueio.h"
#include "base/error_focus.h"
#include "base/error_list.h"
#include "base/help_topics.h"
#include "base/main_window_host.h"
#include "base/messages.h"
#include "base/text_utils.h"
#include "base/ui/shell.h"
#include "company/company_registry.h"
#include "critique/focus_lists.h"
#include "data/dmquestionario.h"
#include "entry/chapter_items.h"
#include "entry/topics.h"
#include "entry/ui/chapter_window.h"
#include "entry/ui/complementary_hook.h"
#include "entry/ui/item_chapter.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qov
{

namespace
{

// Lets long topic captions wrap within the outline's width.
class OutlineDelegate : public QStyledItemDelegate
{
public:
    explicit OutlineDelegate(QTreeWidget *tree) : QStyledItemDelegate(tree), m_tree(tree) {}

    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->features |= QStyleOptionViewItem::WrapText;
    }

    // Measures the caption wrapped in the width left after the indentation, so the row gets the
    // height it needs.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        int depth = 0;
        for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
            ++depth;
        // Top-level items are indented one step too, hence depth + 1: a child (depth 1) in a 260
        // pixel viewport with indentation 14 gets 260 - 28 - 8 = 224.
        const int width = m_tree->viewport()->width() - m_tree->indentation() * (depth + 1) - 8;
        const QString text = index.data(Qt::DisplayRole).toString();
        // The floor of 40 keeps a very narrow viewport from giving a zero or negative width.
        const QRect r = option.fontMetrics.boundingRect(QRect(0, 0, qMax(40, width), 2000),
                                                        Qt::TextWordWrap, text);
        return QSize(qMax(40, width), r.height() + 4);
    }

private:
    QTreeWidget *m_tree;
};

// Set by the constructor; cleared by fecha or the destructor, so it is null when no questionnaire
// is open.
TmForm *s_instance = nullptr;
std::function<void(TmForm *)> s_presenter;
std::function<void(const QString &)> s_justificationDialog;

// Built on first call, so a registration works whatever the order in which static objects are
// initialised.
QHash<int, TmForm::ChapterFactory> &factories()
{
    static QHash<int, TmForm::ChapterFactory> f;
    return f;
}

// Topics that show a TFPainel unless a factory supplies a window; Outline1Click gives them no
// introduction, error bar or field focus.
bool isSectionPanel(int topico)
{
    return topico == 1 || topico == 5 || topico == 18;
}

// Tells whether setFocus can succeed. A total field, disabled and without a focus policy, fails
// here, and FocaErro marks it instead.
bool podeReceberFoco(QWidget *w, QWidget *window)
{
    return w->isEnabled() && w->isVisibleTo(window) && w->focusPolicy() != Qt::NoFocus;
}

} // namespace

TmForm *TmForm::instance()
{
    return s_instance;
}

void TmForm::setPresenter(std::function<void(TmForm *)> presenter)
{
    s_presenter = std::move(presenter);
}

void TmForm::present(TmForm *form)
{
    if (s_presenter)
        s_presenter(form);
    else
        form->showMaximized();
}

// A second registration for the same topic replaces the first.
void TmForm::registerChapter(int topic, ChapterFactory factory)
{
    factories().insert(topic, std::move(factory));
}

void TmForm::setJustificationDialog(std::function<void(const QString &)> dialog)
{
    s_justificationDialog = std::move(dialog);
}

// Builds only the frame and the outline; the first chapter is opened by FormShow, when the window
// is first shown.
TmForm::TmForm(IMainWindowHost &host, QWidget *parent) : QWidget(parent), m_host(host)
{
    setObjectName("mForm");
    setWindowTitle(QStringLiteral("Questionário"));
    setWindowFlags(windowFlags() & ~Qt::WindowCloseButtonHint);
    s_instance = this;

    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    auto *top = new QFrame(this);
    top->setObjectName("PanelTopo");
    top->setFrameShape(QFrame::StyledPanel);
    auto *th = new QHBoxLayout(top);
    th->setContentsMargins(8, 4, 8, 4);
    auto *capCnpj = new QLabel(QStringLiteral("CNPJ Raiz: "), top);
    m_lblCnpj = new QLabel(top);
    m_lblCnpj->setObjectName("LblCnpj");
    auto *capRazao = new QLabel(QStringLiteral("Razão:"), top);
    m_lblRazao = new QLabel(top);
    m_lblRazao->setObjectName("LblRazao");
    QFont bold = m_lblCnpj->font();
    bold.setBold(true);
    m_lblCnpj->setFont(bold);
    m_lblRazao->setFont(bold);
    th->addWidget(capCnpj);
    th->addWidget(m_lblCnpj);
    th->addSpacing(24);
    th->addWidget(capRazao);
    th->addWidget(m_lblRazao, 1);
    v->addWidget(top);

    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_outline = new QTreeWidget(m_splitter);
    m_outline->setObjectName("Outline1");
    m_outline->setHeaderHidden(true);
    m_outline->setColumnCount(1);
    m_outline->setWordWrap(true);
    m_outline->setUniformRowHeights(false);
    m_outline->setTextElideMode(Qt::ElideNone);
    m_outline->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_outline->header()->setSectionResizeMode(QHeaderView::Stretch);
    m_outline->setIndentation(14);
    m_outline->setItemDelegate(new OutlineDelegate(m_outline));
    m_outline->viewport()->installEventFilter(this);
    QTreeWidgetItem *section = nullptr;
    const auto &topics = topicos();
    for (int i = 0; i < topics.size(); ++i) {
        QString caption = topics[i].caption;
        QTreeWidgetItem *item;
        // A leading tab puts a caption under the last top-level item. A tabbed caption before any
        // such item becomes top-level itself and keeps its tab.
        if (caption.startsWith(QLatin1Char('\t')) && section) {
            caption.remove(0, 1);
            item = new QTreeWidgetItem(section);
        } else {
            item = new QTreeWidgetItem(m_outline);
            section = item;
        }
        item->setText(0, caption);
        item->setToolTip(0, caption);
        // Topic numbers start at 1, so topic n is m_items[n - 1] and 0 is free to mean that
        // nothing is selected.
        item->setData(0, Qt::UserRole, i + 1);
        m_items.append(item);
    }
    m_outline->expandAll();
    // Connected after the outline is filled, so filling it opens no chapter.
    connect(m_outline, &QTreeWidget::currentItemChanged, this, [this] {
        if (!m_selecting)
            Outline1Click();
    });

    m_panel3 = new QWidget(m_splitter);
    m_panel3->setObjectName("Panel3");
    m_panel3->setAutoFillBackground(true);
    QPalette pal = m_panel3->palette();
    pal.setColor(QPalette::Window, ChapterWindow::chapterColour());
    m_panel3->setPalette(pal);
    m_panel3Layout = new QVBoxLayout(m_panel3);
    m_panel3Layout->setContentsMargins(0, 0, 0, 0);
    m_panel3Layout->setSpacing(0);
    m_splitter->addWidget(m_outline);
    m_splitter->addWidget(m_panel3);
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({260, 940});
    v->addWidget(m_splitter, 1);
    resize(1200, 760);
}

// The pointer is compared first because a newer questionnaire may already have taken its place. A
// chapter still open here, when the window goes without fecha, gets its FormClose.
TmForm::~TmForm()
{
    if (s_instance == this)
        s_instance = nullptr;
    if (m_formAtual)
        m_formAtual->FormClose();
}

void TmForm::setCabecalho(const QString &cnpj14, const QString &razao)
{
    m_cnpj = cnpj14;
    m_lblCnpj->setText(FormataCnpj(cnpj14));
    m_lblRazao->setText(razao);
}

QString TmForm::cnpjMostrado() const
{
    return m_lblCnpj->text();
}
QString TmForm::razaoMostrada() const
{
    return m_lblRazao->text();
}

int TmForm::topicoSelecionado() const
{
    QTreeWidgetItem *item = m_outline->currentItem();
    return item ? item->data(0, Qt::UserRole).toInt() : 0;
}

// Moves the selection and, when `opening` is false, keeps the signal handler from running
// Outline1Click. The signal comes during setCurrentItem, so the flag need only last for that call;
// the previous value is restored because calls can nest. Numbers out of range are ignored.
void TmForm::selectOutlineItem(int topico, bool opening)
{
    if (topico < 1 || topico > m_items.size())
        return;
    const bool previous = m_selecting;
    m_selecting = !opening;
    m_outline->setCurrentItem(m_items[topico - 1]);
    m_selecting = previous;
}

// Opens a topic through the selection change. Topic 0 clears the selection silently and leaves the
// open chapter in place; the topic already selected does nothing.
void TmForm::selecionaTopico(int topico)
{
    if (topico == 0) {
        const bool previous = m_selecting;
        m_selecting = true;
        m_outline->setCurrentItem(nullptr);
        m_selecting = previous;
        return;
    }
    if (topico < 1 || topico > m_items.size() || topicoSelecionado() == topico)
        return;
    selectOutlineItem(topico, true);
}

// Selecting the current item again emits no signal, so a topic that is already selected is rebuilt
// by calling Outline1Click directly.
void TmForm::abreTopico(int topico)
{
    if (topico >= 1 && topicoSelecionado() == topico)
        Outline1Click();
    else
        selecionaTopico(topico);
}

void TmForm::setOutlineLocked(bool locked)
{
    m_outline->setEnabled(!locked);
}

QWidget *TmForm::janela()
{
    return this;
}
void TmForm::reabreTopicoAtual()
{
    Outline1Click();
}
void TmForm::habilitaOutline()
{
    m_outline->setEnabled(true);
}
bool TmForm::fechaQuestionario()
{
    return fecha();
}

bool TmForm::cadastroSedeAberto() const
{
    return m_formAtual && m_formAtual->className() == QLatin1String("TmdiCad03A");
}

bool TmForm::event(QEvent *event)
{
    if (event->type() == WM_BLOQUEIO) {
        // The event says whether to unlock, hence the negation.
        setOutlineLocked(!static_cast<BloqueioEvent *>(event)->desbloqueia());
        return true;
    }
    return QWidget::event(event);
}

void TmForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A show event comes again each time the window is hidden and shown; FormShow must run only
    // for the first.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TmForm::FormShow()
{
    ConfirmaErro().clear();
    abreTopico(1);
    m_outline->expandAll();
    QString root = m_host.campos().EmpresaSelecionada;
    // The company in the open record takes precedence over the host's selection, which serves
    // while the record is closed or its EMPRESA is empty.
    if (TDmquestionario *dm = Dmquestionario())
        if (dm->QryCad->isOpen() && !dm->QryCad->asString("EMPRESA").isEmpty())
            root = dm->QryCad->asString("EMPRESA");
    errorFocus().MostraIntro = true;
    m_host.questionarioExibido(root);
}

// Tries a registered factory, then the section panel, then an item table, and ends with a
// placeholder, so callers get a window even when a factory returns null. The topic must be a valid
// number from 1 up, as it indexes the topic list.
ChapterWindow *TmForm::criaCapitulo(int topico)
{
    if (auto f = factories().value(topico))
        if (ChapterWindow *w = f(*this))
            return w;
    if (isSectionPanel(topico))
        return new TFPainel;
    const Topic &t = topicos().at(topico - 1);
    if (ItemChapterWindow *w = createItemChapter(t.code))
        return w;
    return new PlaceholderChapter(t.caption, t.code);
}

void TmForm::AdotaControles(ChapterWindow *window)
{
    m_panel3Layout->addWidget(window, 1);
    window->show();
    // Reaches only the combo boxes that exist now; one the chapter creates later keeps its wheel
    // behaviour.
    for (QComboBox *combo : window->findChildren<QComboBox *>())
        combo->installEventFilter(this);
}

// Takes a chapter off the panel and disposes of it. The error bar goes first, even for a null
// window, so a marked field gets its own style back while it still exists.
void TmForm::DevolveControles(ChapterWindow *window)
{
    removeBarraErro();
    if (!window)
        return;
    window->FormClose();
    m_panel3Layout->removeWidget(window);
    window->hide();
    window->setParent(nullptr);
    // Deletion waits for the event loop, since this may run inside one of the chapter's own
    // events.
    window->deleteLater();
    if (window == m_formAtual)
        m_formAtual = nullptr;
}

// Opens the selected topic, building it anew even if it is already shown. The datasets are saved
// before anything is closed, and the justification check stands before DevolveControles so that a
// refused change leaves the old chapter whole.
void TmForm::Outline1Click()
{
    ErrorFocusState &f = errorFocus();
    TDmquestionario *dm = Dmquestionario();
    if (dm) {
        dm->GravaDataSet(dm->QryCad);
        dm->GravaDataSet(dm->QryEmp);
        if (dm->QryCad->isOpen() && dm->QryCad->state() != Query::State::Inactive) {
            m_host.campos().RazaoAtual = dm->QryCad->asString("RAZAO");
            m_host.campos().EmpresaSelecionada = dm->QryCad->asString("EMPRESA");
        }
    }
    m_outline->expandAll();
    // The outline has already moved to the new item, so the selection is put silently back to the
    // open chapter's topic, kept in its "topico" property.
    if (m_formAtual && m_formAtual->justificativaPendente()) {
        const int atual = m_formAtual->property("topico").toInt();
        selectOutlineItem(atual, false);
        return;
    }
    DevolveControles(m_formAtual);
    // A pending error field outranks the selected topic: the selection goes to the error's topic
    // without a second run of this method, and is read again below.
    if (!f.CampoFoco.isEmpty() && topicoSelecionado() != f.TopicoAlvo)
        selectOutlineItem(f.TopicoAlvo, false);

    const int topico = topicoSelecionado();
    if (topico < 1)
        return;
    ChapterWindow *w = criaCapitulo(topico);
    w->setProperty("topico", topico);
    m_formAtual = w;
    help::setAnchor(this, secaoAjudaDoTopico(topico));
    AdotaControles(w);
    if (isSectionPanel(topico) || topico > 20)
        return;
    // navega turns MostraIntro off while it steps, so the introduction does not pop up at every
    // step.
    if ((topico == 19 || topico == 20) && f.MostraIntro)
        if (const ChapterDef *def = chapterDef(w->chapterCode()))
            CaixaInformacao(def->introduction);
    // The bar appears where it has something to offer: a justification, a confirmation or several
    // fields. A plain error with one field, reached outside navega, gets none.
    const bool wanted =
        f.ModoFocoErro && (f.TipoErro == ImageJustifica || f.TipoErro == ImageConfirma ||
                           f.TotCampos > 1 || f.Navegando);
    if (wanted)
        CriaComponente();
    if (!f.CampoFoco.isEmpty())
        FocaErro(w);
    if (topico == 4 && f.ErroComplementar) {
        // Once per click on the message: coming back to the topic later asks nothing.
        f.ErroComplementar = false;
        openComplementaryQuestionnaire(this, f.CodigoErro);
    }
}

void TmForm::removeBarraErro()
{
    desmarcaCampo();
    if (!m_barraErro)
        return;
    m_panel3Layout->removeWidget(m_barraErro);
    m_barraErro->hide();
    // The bar may be rebuilt from inside one of its own buttons' clicks.
    m_barraErro->deleteLater();
    m_barraErro = nullptr;
    // The buttons are the bar's children and die with it; spConfClick tests its pointer for that
    // reason.
    m_btnAnterior = m_btnProximo = m_btnJustifique = m_btnConfirma = nullptr;
}

// Builds the bar from the current error state, replacing an earlier one, and sets its buttons by
// error type and by the position among the error's fields.
void TmForm::CriaComponente()
{
    ErrorFocusState &f = errorFocus();
    removeBarraErro();
    auto *bar = new QFrame(m_panel3);
    bar->setObjectName("BarraErro");
    bar->setFixedHeight(38);
    auto *h = new QHBoxLayout(bar);
    h->setContentsMargins(4, 4, 4, 4);
    h->setSpacing(5);
    auto *code = new QLabel(QStringLiteral("Erro:") + f.CodigoErro, bar);
    code->setObjectName("PanelCodigoErro");
    code->setFrameShape(QFrame::Box);
    code->setFixedSize(75, 30);
    code->setAlignment(Qt::AlignCenter);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setBold(true);
    code->setFont(font);
    QPalette pal = code->palette();
    pal.setColor(QPalette::WindowText, Qt::red);
    code->setPalette(pal);
    h->addWidget(code);
    auto button = [bar, h](const char *name, const QString &text, const QString &hint) {
        auto *b = new QPushButton(text, bar);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(hint);
        b->setStatusTip(hint);
        // At least 90 wide, otherwise the text's own size plus 12: a hint of 70 gives 90, one of
        // 100 gives 112.
        b->setMinimumWidth(qMax(90, b->sizeHint().width() + 12));
        b->setFixedHeight(30);
        h->addWidget(b);
        return b;
    };
    m_btnAnterior = button("BtnAnterior", QStringLiteral("<<< Anterior"),
                           QStringLiteral("Campo anterior referente ao erro selecionado"));
    m_btnProximo = button("BtnProximo", QStringLiteral("Próximo >>>"),
                          QStringLiteral("Próximo campo referente ao erro selecionado"));
    m_btnJustifique = button("BtnJustifique", QStringLiteral("Justifique"), QString());
    m_btnConfirma = button("BtnConfirma", QStringLiteral("Confirma?"), QString());
    h->addStretch(1);
    connect(m_btnAnterior, &QPushButton::clicked, this, &TmForm::spAntClick);
    connect(m_btnProximo, &QPushButton::clicked, this, &TmForm::spProxClick);
    connect(m_btnJustifique, &QPushButton::clicked, this, &TmForm::spJustClick);
    connect(m_btnConfirma, &QPushButton::clicked, this, &TmForm::spConfClick);

    if (f.TipoErro == ImageJustifica) {
        m_btnConfirma->setEnabled(false);
        // Without an installed dialog there is nothing the button could open.
        m_btnJustifique->setEnabled(bool(s_justificationDialog));
    } else if (f.TipoErro == ImageConfirma) {
        m_btnJustifique->setEnabled(false);
    } else {
        m_btnJustifique->setEnabled(false);
        m_btnConfirma->setEnabled(false);
    }
    // PosCampo counts from 1. With three fields, position 1 allows only the next, 2 both
    // directions and 3 only the previous.
    if (f.PosCampo <= 1) {
        m_btnAnterior->setEnabled(false);
        m_btnProximo->setEnabled(true);
    } else if (f.PosCampo < f.TotCampos) {
        m_btnAnterior->setEnabled(true);
        m_btnProximo->setEnabled(true);
    } else {
        m_btnAnterior->setEnabled(true);
        m_btnProximo->setEnabled(false);
    }
    // With a single field the first branch above has just enabled the next button, so both are
    // switched off here.
    if (f.TotCampos == 1) {
        m_btnAnterior->setEnabled(false);
        m_btnProximo->setEnabled(false);
    }
    m_panel3Layout->insertWidget(0, bar);
    m_barraErro = bar;
    if (f.TipoErro != ImageJustifica && f.TipoErro != ImageConfirma)
        f.TipoErro = 0;
    // The mode serves one bar; navega sets it again for each step, and a topic opened by hand
    // later gets none.
    f.ModoFocoErro = false;
}

// Scrolls the error's field into view and gives it the focus, or marks it in red when it cannot
// take the focus. A field the chapter does not know is reported in the error box.
void TmForm::FocaErro(ChapterWindow *window)
{
    ErrorFocusState &f = errorFocus();
    QWidget *w = window ? window->campo(f.CampoFoco) : nullptr;
    desmarcaCampo();
    if (w) {
        if (QScrollArea *box = window->scrollBox())
            box->ensureWidgetVisible(w);
        if (podeReceberFoco(w, this))
            w->setFocus(Qt::OtherFocusReason);
        else
            marcaCampo(w);
    } else {
        CaixaErro(QStringLiteral("Erro: ") + f.CodigoErro + QStringLiteral(" -  Variável: ") +
                  f.CampoFoco + QStringLiteral(" não encontrada!"));
    }
    // Cleared whether found or not, or the next topic opened would be redirected back to this
    // error.
    f.CampoFoco.clear();
}

// The field's own style sheet is kept so desmarcaCampo can restore it. An earlier mark must be
// removed first, as FocaErro does, or its saved style would be overwritten and that field would
// stay red.
void TmForm::marcaCampo(QWidget *field)
{
    m_campoMarcado = field;
    m_estiloCampoMarcado = field->styleSheet();
    field->setProperty("erroMarcado", true);
    field->setStyleSheet(m_estiloCampoMarcado +
                         QStringLiteral("; border: 2px solid #c00000; background: #ffe4e4;"));
}

void TmForm::desmarcaCampo()
{
    if (m_campoMarcado) {
        m_campoMarcado->setStyleSheet(m_estiloCampoMarcado);
        m_campoMarcado->setProperty("erroMarcado", false);
    }
    m_campoMarcado = nullptr;
}

// Steps to the previous or next field of the selected error, opening its topic on the way.
// TopicosErro and CamposErro run in parallel, both indexed by PosCampo - 1.
void TmForm::navega(int direction)
{
    ErrorFocusState &f = errorFocus();
    f.MostraIntro = false;
    f.Navegando = true;
    f.ModoFocoErro = true;
    try {
        // The position stops at the ends: from 3 of 3 a step forward stays at 3, from 1 a step
        // back stays at 1.
        f.PosCampo = direction > 0 ? qMin(f.PosCampo + 1, f.TotCampos) : qMax(f.PosCampo - 1, 1);
        // Left empty while the topic opens, so Outline1Click neither redirects the selection nor
        // focuses the old field; the new field is set and focused afterwards.
        f.CampoFoco.clear();
        f.TopicoAlvo = f.TopicosErro.value(f.PosCampo - 1);
        // Even within the same topic this rebuilds the chapter, and with it the bar, whose buttons
        // then match the new position.
        abreTopico(f.TopicoAlvo);
        f.CampoFoco = f.CamposErro.value(f.PosCampo - 1);
        FocaErro(m_formAtual);
    } catch (...) {
        // A failed step leaves the window as it is; the flags are restored below.
    }
    f.Navegando = false;
    f.ModoFocoErro = false;
    f.CampoFoco.clear();
    f.MostraIntro = true;
}

void TmForm::spAntClick()
{
    navega(-1);
}
void TmForm::spProxClick()
{
    navega(+1);
}

// Reads the company's justifications and looks for the error's code among them; if one is found
// the user is told so, and the dialog is not opened.
void TmForm::spJustClick()
{
    ErrorFocusState &f = errorFocus();
    TDmquestionario *dm = Dmquestionario();
    if (s_justificationDialog && dm) {
        bool existe = false;
        try {
            Query q(&dm->DbQov, QStringLiteral("qryJust"));
            q.setSql(QStringLiteral("select * from InfJust where empresa= :xempresa"));
            q.setParam("xempresa", dm->QryCad->asString("EMPRESA"));
            q.open();
            for (q.first(); !q.eof(); q.next())
                if (q.asString("CODERRO") == f.CodigoErro)
                    existe = true;
            q.close();
        } catch (const DbError &e) {
            CaixaErro(e.message());
        }
        if (existe)
            CaixaAviso(QStringLiteral("Já existe Justificativa para o Erro: ") + f.CodigoErro);
        else
            s_justificationDialog(f.CodigoErro);
    }
    f.ModoFocoErro = false;
}

// On a yes, records the confirmation in memory and as a row of INFJUST with a standard text. The
// critique runs afterwards whatever the answer.
void TmForm::spConfClick()
{
    ErrorFocusState &f = errorFocus();
    TDmquestionario *dm = Dmquestionario();
    if (CaixaConfirmacao(QStringLiteral("Confirmação do erro: ") + f.CodigoErro) == ResultYes &&
        dm) {
        // The bar may have been removed while the question was open, which leaves this pointer
        // null.
        if (m_btnConfirma)
            m_btnConfirma->setEnabled(false);
        ConfirmaErro().adiciona(f.CodigoErro, QStringLiteral("T"));
        try {
            Query q(&dm->DbQov, QStringLiteral("qryConfirma"));
            q.setSql(QStringLiteral("INSERT INTO INFJUST(ANOPESQ,EMPRESA,CODERRO,JUSTERRO,MsgErro) "
                                    "VALUES(:PANOPESQ,:PEMPRESA,:PCODERRO,:PJUSTERRO,:pMsgErro)"));
            q.setParam("PANOPESQ", dm->QryCad->asString("ANOPESQ"));
            q.setParam("PEMPRESA", dm->QryCad->asString("EMPRESA"));
            q.setParam("PCODERRO", f.CodigoErro);
            q.setParam("PJUSTERRO",
                       QStringLiteral("Confirmação automática do erro :") + f.CodigoErro);
            // Drops the caption's first 6 characters and keeps at most 250 of the rest; a caption
            // of 6 or fewer gives an empty text.
            q.setParam("pMsgErro", m_host.legendaErroSelecionada().mid(6, 250));
            q.execSql();
        } catch (const DbError &e) {
            CaixaErro(e.message());
        }
    }
    f.ModoFocoErro = false;
    m_host.executaCritica();
}

// Closes the questionnaire; false means that it stays open. The critique comes first because the
// error mark saved with the company is taken from HaErros.
bool TmForm::fecha()
{
    ErrorFocusState &f = errorFocus();
    TDmquestionario *dm = Dmquestionario();
    m_host.executaCritica();
    if (dm && dm->QryCad->isOpen()) {
        try {
            dm->QryCad->edit();
            dm->QryCad->setValue("MARCAERRO", f.HaErros ? QStringLiteral("E") : QString(""));
        } catch (const DbError &e) {
            CaixaErro(e.message());
        }
        // The host hears of the mark only once the record is saved, with the values read back from
        // the dataset.
        if (dm->GravaDataSet(dm->QryCad))
            m_host.marcaGravada(dm->QryCad->asString(QStringLiteral("EMPRESA")),
                                dm->QryCad->asString(QStringLiteral("MARCAERRO")));
    }
    // By now the critique has run and the mark has been dealt with, so a refused close does not
    // undo them; the chapter and the error list are left alone.
    if (m_formAtual && m_formAtual->justificativaPendente())
        return false;
    m_host.limpaListaErros();
    f.MostraIntro = true;
    ConfirmaErro().clear();
    DevolveControles(m_formAtual);
    if (dm) {
        for (Query *q : {dm->QryCad, dm->QryEmp, dm->QryReg}) {
            // Posts only what is still being edited. A failure is shown and the loop goes on, so
            // one dataset does not hold back the others or the closing.
            if (q->state() != Query::State::Edit && q->state() != Query::State::Insert)
                continue;
            try {
                q->post();
            } catch (const DbError &e) {
                CaixaErro(QStringLiteral("Não foi possível efetuar a gravação de: ") +
                          q->componentName() + QStringLiteral("\r\ncom a seguinte mensagem: \r\n") +
                          e.message());
            }
        }
    }
    f.clearNavigation();
    m_host.questionarioFechado();
    // Deletion comes later, so the pointer is cleared now to keep instance() from handing out a
    // window that is closing.
    if (s_instance == this)
        s_instance = nullptr;
    // Must be set before close(), or closeEvent would refuse and ask for the close command again.
    m_closing = true;
    emit fechado();
    close();
    deleteLater();
    return true;
}

void TmForm::closeEvent(QCloseEvent *event)
{
    // Only the close-company command closes the questionnaire: the window's
    // own close button runs that command (its justification guard, critique
    // and save) once this event is over.
    if (m_closing) {
        event->accept();
        return;
    }
    event->ignore();
    if (IShell *principal = shell())
        principal->executaQuandoHabilitado(MainCommand::Fechar);
}

// Enter works like Tab for keys the focused field has not consumed itself; in the multi-line text
// widgets it keeps its normal handling.
void TmForm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        QWidget *fw = focusWidget();
        if (!qobject_cast<QTextEdit *>(fw) && !qobject_cast<QPlainTextEdit *>(fw)) {
            focusNextChild();
            event->accept();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

bool TmForm::eventFilter(QObject *watched, QEvent *event)
{
    // The delegate's row heights depend on the viewport's width, so a resize needs a new layout.
    if (watched == m_outline->viewport() && event->type() == QEvent::Resize)
        m_outline->doItemsLayout(); // the captions wrap anew
    // A wheel turn over a combo box would otherwise change its value while the user means to
    // scroll the chapter.
    if (event->type() == QEvent::Wheel && qobject_cast<QComboBox *>(watched))
        return true;
    return QWidget::eventFilter(watched, event);
}

} // namespace qov
