/*
 * Carries a key rule's decision out on a widget: the key goes through, is swallowed, or is
 * swallowed and the focus moves on. KeyRuleFilter reduces a key press to one character, asks its
 * rule and hands the answer to applyKeyDecision. That path and autoAdvance both move the focus
 * through postNextField, which queues the move until the current event is over.
 */
#include "entry/ui/field_navigation.h"

#include "base/messages.h"
#include "entry/field_advance.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QWidget>

namespace qov::ui
{

namespace
{
// Walks the window's focus chain, which is a ring, once round from the current widget; if none
// qualifies the focus stays where it is.
void focusNextField(QWidget *window)
{
    QWidget *current = window->focusWidget();
    if (!current)
        current = QApplication::focusWidget();
    // With the focus outside this window the walk starts at the window itself.
    if (!current || !window->isAncestorOf(current))
        current = window;
    for (QWidget *w = current->nextInFocusChain(); w && w != current; w = w->nextInFocusChain()) {
        // A widget with a focus proxy hands its focus to another widget, so it is no stop of its
        // own.
        if (!window->isAncestorOf(w) || w->focusProxy())
            continue;
        if ((w->focusPolicy() & Qt::TabFocus) != Qt::TabFocus)
            continue;
        if (!w->isEnabled() || !w->isVisibleTo(window))
            continue;
        w->setFocus(Qt::TabFocusReason);
        return;
    }
}
} // namespace

void postNextField(QWidget *window)
{
    if (!window)
        return;
    // The queued call runs later from the event loop; the guard keeps it off a window destroyed in
    // between.
    QPointer<QWidget> target(window);
    QMetaObject::invokeMethod(
        window,
        [target] {
            if (target)
                focusNextField(target);
        },
        Qt::QueuedConnection);
}

std::optional<QString> clipboardText()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasText())
        return std::nullopt;
    return data->text();
}

bool applyKeyDecision(QWidget *field, QKeyEvent *event, const KeyDecision &decision)
{
    switch (decision.action) {
    case KeyAction::Accept:
        return false;
    case KeyAction::MoveOn:
        event->accept();
        postNextField(field->window());
        return true;
    case KeyAction::Reject:
        event->accept();
        // A refusal without a message just swallows the key.
        if (!decision.message.isEmpty())
            CaixaErro(decision.message);
        return true;
    }
    return false;
}

KeyRuleFilter::KeyRuleFilter(QWidget *field, Rule rule) : QObject(field), m_rule(std::move(rule))
{
    field->installEventFilter(this);
}

bool KeyRuleFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    const QChar c = keyPressChar(key->key(), key->modifiers(), key->text());
    if (c.isNull())
        return false; // not a character: arrows, function keys...
    auto *field = qobject_cast<QWidget *>(watched);
    return field && applyKeyDecision(field, key, m_rule(c));
}

KeyRuleFilter *installKeyRule(QWidget *field, KeyRuleFilter::Rule rule)
{
    return new KeyRuleFilter(field, std::move(rule));
}

KeyRuleFilter *installSoNumeros(QWidget *field)
{
    return installKeyRule(field, [](QChar c) { return SoNumeros(c, clipboardText()); });
}

bool autoAdvance(QLineEdit *edit, int length, Query::State datasetState)
{
    QWidget *window = edit->window();
    FieldAdvanceState state;
    state.text = edit->text();
    state.windowVisible = window->isVisible();
    state.windowEnabled = window->isEnabled();
    state.controlVisible = edit->isVisible();
    state.datasetState = datasetState;
    if (!shouldAdvanceField(state, length))
        return false;
    postNextField(window);
    return true;
}

} // namespace qov::ui
