/*
 * Presents an ErrorList as rows of icon and caption, and turns mouse and F1 input into signals for
 * the owner. setModelo ties the list's changed signal to recarrega, which rebuilds the rows from
 * the model each time. F1 takes two steps: event claims the key from the shortcuts, then
 * keyPressEvent emits detalhesPedidos.
 */
#include "app/ui/lista_erros.h"

#include "app/ui/icones.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

namespace qov
{

TListaErros::TListaErros(QWidget *parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("lstListErros"));
    setColumnCount(1);
    setHeaderLabels({QStringLiteral("Validação")});
    header()->resizeSection(0, kLarguraMinima);
    header()->setStretchLastSection(false);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setIconSize(QSize(16, 16));
    setContextMenuPolicy(Qt::CustomContextMenu);
    setCorTexto(Qt::red);
}

// The message column takes the panel's whole width, so long messages are not
// cut while there is room for them.
void TListaErros::resizeEvent(QResizeEvent *event)
{
    QTreeWidget::resizeEvent(event);
    // A viewport of 1000 gives a column of 1000; one of 500 keeps 770, and the rest is reached by
    // scrolling.
    header()->resizeSection(0, std::max(kLarguraMinima, viewport()->width()));
}

void TListaErros::setModelo(ErrorList *lista)
{
    // Without this, changes in the former list would go on reloading the view.
    if (m_modelo)
        disconnect(m_modelo, nullptr, this, nullptr);
    m_modelo = lista;
    if (m_modelo)
        connect(m_modelo, &ErrorList::changed, this, &TListaErros::recarrega);
    recarrega();
}

void TListaErros::setCorTexto(const QColor &cor)
{
    m_cor = cor;
    QPalette p = palette();
    p.setColor(QPalette::Text, cor);
    p.setColor(QPalette::HighlightedText, Qt::white);
    // The selection stays visible when the list loses the focus.
    p.setColor(QPalette::Inactive, QPalette::Highlight,
               p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::white);
    setPalette(p);
}

void TListaErros::recarrega()
{
    // The rows are made anew, so selection and scroll position are not carried over; with no model
    // the view stays empty.
    clear();
    if (!m_modelo)
        return;
    QList<QTreeWidgetItem *> itens;
    itens.reserve(m_modelo->count());
    for (const ErrorItem &e : m_modelo->items()) {
        auto *item = new QTreeWidgetItem(QStringList{e.caption});
        item->setIcon(0, iconeListaErros(e.image));
        item->setData(0, PapelSequencia, e.data);
        item->setData(0, PapelImagem, e.image);
        itens << item;
    }
    addTopLevelItems(itens);
}

bool TListaErros::event(QEvent *event)
{
    // F1 here asks for the details of the message, not for the program's help.
    if (event->type() == QEvent::ShortcutOverride) {
        // Accepting the override makes Qt deliver F1 as an ordinary key press to this widget
        // instead of triggering a shortcut.
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier) {
            event->accept();
            return true;
        }
    }
    return QTreeWidget::event(event);
}

void TListaErros::mouseReleaseEvent(QMouseEvent *event)
{
    // The base class goes first, so the selection is up to date when the signal's receivers read
    // it.
    QTreeWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        emit clicado();
}

void TListaErros::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTreeWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        emit detalhesPedidos();
}

void TListaErros::keyPressEvent(QKeyEvent *event)
{
    // F1 ends here; other keys, and F1 with a modifier, keep the tree's own behaviour.
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        emit detalhesPedidos();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

} // namespace qov
