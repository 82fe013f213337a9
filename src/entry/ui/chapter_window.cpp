/*
 * Gives every chapter its frame, its field lookup and its way of closing, and builds the two kinds
 * that hold only text. A subclass passes its class name and code to the constructor, calls
 * buildFrame once and fills the content widget it gets back. FormClose does the saving; destroying
 * the window merely detaches the binder.
 */
#include "entry/ui/chapter_window.h"

#include "data/dmquestionario.h"
#include "entry/ui/field_binding.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace qov
{

ChapterWindow::ChapterWindow(const QString &className, const QString &code, QWidget *parent)
    : QWidget(parent), m_className(className), m_code(code)
{
    // Drops the leading letter: "TmdiEmp005" becomes "mdiEmp005".
    setObjectName(className.mid(1));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, chapterColour());
    setPalette(pal);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
}

ChapterWindow::~ChapterWindow()
{
    // A second unbind after FormClose does no harm, but m_binder must still point to a living
    // object.
    if (m_binder)
        m_binder->unbind();
}

QColor ChapterWindow::chapterColour()
{
    return QColor(0xC0, 0xDC, 0xC0);
}

void ChapterWindow::FormClose()
{
    if (m_closed)
        return;
    // Set before saving, so that a call coming in during the save returns at once. It also means
    // that a close without a data module is not retried later.
    m_closed = true;
    if (Query *q = dataset())
        if (TDmquestionario *dm = Dmquestionario())
            dm->GravaDataSet(q);
    // The fields keep following the dataset until the save is over.
    if (m_binder)
        m_binder->unbind();
}

QWidget *ChapterWindow::campo(const QString &name) const
{
    // Child widgets without an object name would match an empty one.
    if (name.isEmpty())
        return nullptr;
    // The search covers all levels and every kind of widget, labels included; the first match
    // wins, so names should differ within a chapter in more than case.
    const auto all = findChildren<QWidget *>();
    for (QWidget *w : all)
        if (w->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return w;
    return nullptr;
}

QWidget *ChapterWindow::buildFrame(const QStringList &title, const QStringList &notes,
                                   const QString &scrollName)
{
    // The title bar and the scroll box go into m_layout in this order, one above the other.
    auto *titlePanel = new QFrame(this);
    titlePanel->setObjectName("PanelTitulo");
    titlePanel->setMinimumHeight(50);
    titlePanel->setFrameShape(QFrame::StyledPanel);
    auto *th = new QHBoxLayout(titlePanel);
    th->setContentsMargins(8, 6, 8, 6);
    auto *icon = new QLabel(titlePanel);
    icon->setPixmap(style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(18, 19));
    icon->setFixedSize(18, 19);
    th->addWidget(icon, 0, Qt::AlignTop);
    auto *tv = new QVBoxLayout;
    tv->setSpacing(2);
    auto *titleLabel = new QLabel(title.join(QLatin1Char('\n')), titlePanel);
    titleLabel->setObjectName("lblTitulo");
    QFont bold = titleLabel->font();
    bold.setBold(true);
    titleLabel->setFont(bold);
    titleLabel->setWordWrap(true);
    tv->addWidget(titleLabel);
    for (const QString &n : notes) {
        auto *l = new QLabel(n, titlePanel);
        l->setWordWrap(true);
        tv->addWidget(l);
    }
    th->addLayout(tv, 1);
    m_layout->addWidget(titlePanel);

    m_scrollBox = new QScrollArea(this);
    m_scrollBox->setObjectName(scrollName);
    m_scrollBox->setWidgetResizable(true);
    m_scrollBox->setFrameShape(QFrame::NoFrame);
    m_scrollBox->setFocusPolicy(Qt::ClickFocus);
    // Created without a parent; setWidget below hands it to the scroll area, which then owns it.
    auto *content = new QWidget;
    content->setObjectName(scrollName + QStringLiteral("Conteudo"));
    content->setAutoFillBackground(true);
    // The content paints its own background, so it needs the chapter's colours explicitly.
    content->setPalette(palette());
    m_scrollBox->setWidget(content);
    // The viewport receives the wheel and the clicks that the content leaves unhandled, so the
    // filter sits there and not on the scroll area.
    m_scrollBox->viewport()->installEventFilter(this);
    // The stretch of 1 gives the scroll box all the height the title doesn't need.
    m_layout->addWidget(m_scrollBox, 1);
    return content;
}

bool ChapterWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The null test covers events that come before buildFrame has run.
    if (m_scrollBox && watched == m_scrollBox->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            // Clicking an empty spot takes the focus out of the current field; the press itself is
            // not consumed.
            m_scrollBox->setFocus(Qt::MouseFocusReason);
        } else if (event->type() == QEvent::Wheel) {
            // The wheel never turns a combo box's value; elsewhere it scrolls
            // by its delta in pixels.
            if (qobject_cast<QComboBox *>(focusWidget()))
                return true;
            auto *wheel = static_cast<QWheelEvent *>(event);
            QScrollBar *bar = m_scrollBox->verticalScrollBar();
            // Turning the wheel away from the user gives a positive delta, which must lower the
            // value to scroll up. A usual notch of 120 moves the content 120 pixels, and the bar
            // clamps at its ends.
            bar->setValue(bar->value() - wheel->angleDelta().y());
            // Consuming the event keeps the scroll area from scrolling a second time.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// An empty chapter code and no dataset mean that closing this panel saves nothing.
TFPainel::TFPainel(QWidget *parent) : ChapterWindow(QStringLiteral("TFPainel"), QString(), parent)
{
    QWidget *content = buildFrame({QStringLiteral("QUESTIONÁRIO - INSTRUÇÕES")}, {});
    auto *v = new QVBoxLayout(content);
    v->setContentsMargins(24, 16, 24, 16);
    v->setSpacing(6);
    auto *picture = new QLabel(content);
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(48, 48));
    v->addWidget(picture);
    const struct {
        const char *heading;
        QStringList lines;
    } blocks[] = {
        {"Instruções de Preenchimento",
         {"1. Selecione, sequencialmente, cada bloco para preenchimento do questionário da QOV.",
          "2. Preencha todos os dados relativos a empresa",
          "3. Certifique-se de que não houve erros ou omissões de preenchimento nos blocos.",
          "4. Caso haja dúvidas no preenchimento de cada bloco, pressione  F1."}},
        {"Observações",
         {"1. Todos os dados são gravados automaticamente quando você fecha a janela."}},
        {"Impressão do Formulário",
         {"1. Para a impressão do Formulário, selecione no menu as opções:",
          "Arquivo / Imprimir / Questionário Corrente..."}},
        {"Dicas de Utilização",
         {"1. Para ajustar o tamanho das janelas, altere-as na barra divisória do título com "
          "mouse."}},
    };
    for (const auto &b : blocks) {
        // The headings are plain char pointers holding accented text, hence the explicit UTF-8
        // conversion.
        auto *h = new QLabel(QString::fromUtf8(b.heading), content);
        QFont f = h->font();
        f.setBold(true);
        f.setPointSizeF(f.pointSizeF() + 1);
        h->setFont(f);
        v->addSpacing(8);
        v->addWidget(h);
        for (const QString &line : b.lines) {
            auto *l = new QLabel(line, content);
            l->setWordWrap(true);
            l->setContentsMargins(16, 0, 0, 0);
            v->addWidget(l);
        }
    }
    // The stretch takes up the spare height, so the blocks stay together at the top.
    v->addStretch(1);
}

PlaceholderChapter::PlaceholderChapter(const QString &caption, const QString &code, QWidget *parent)
    : ChapterWindow(QStringLiteral("TPlaceholder"), code, parent)
{
    // Outline captions carry a leading tab as indentation, which has no place in a title: "\t05 -
    // ..." becomes "05 - ...".
    QWidget *content = buildFrame({caption.trimmed()}, {});
    auto *v = new QVBoxLayout(content);
    v->setContentsMargins(24, 24, 24, 24);
    auto *text = new QLabel(
        QStringLiteral("Este capítulo ainda não está disponível nesta versão do programa.\n"
                       "Os demais capítulos podem ser preenchidos normalmente."),
        content);
    text->setObjectName("lblIndisponivel");
    text->setWordWrap(true);
    v->addWidget(text);
    v->addStretch(1);
}

} // namespace qov
