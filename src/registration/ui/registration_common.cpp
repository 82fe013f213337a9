/*
 * Moves address and registration data between the controls and the one registration row, which
 * holds the truth: a choice is written to the row and the controls are then redrawn from it. Keys,
 * list activation and focus loss lead to AddressBlock::commit, which compares the choice with the
 * stored value and starts a cascade step; the step clears what depended on the old value, writes
 * codes and names, and rebuilds the dependent lists. Row changes return through onFieldChanged.
 * Both parts of an address must be built before load fills them, and finishFields must follow the
 * creation of the last field. The flags m_pronto, m_loading and m_focoPedido tell the handlers
 * when to act.
 */
#include "base/messages.h"
#include "base/key_filters.h"
#include "base/uf_table.h"
#include "data/dmquestionario.h"
#include "entry/field_advance.h"
#include "entry/ui/balloon_hint.h"
#include "entry/ui/bold_label.h"
#include "entry/ui/field_binding.h"
#include "entry/ui/field_navigation.h"
#include "entry/ui/input_rules.h"
#include "entry/ui/select_combo_box.h"
#include "registration/address_cascade.h"
#include "registration/ui/registration_chapters.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace qov
{

namespace
{

// Qt reports the main Enter key as Key_Return and the keypad's as Key_Enter, so both are tested.
bool isEnter(const QKeyEvent *k)
{
    return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
}

// Focus losses that come from the user moving on (not from a box or a menu).
bool leftByUser(const QFocusEvent *e)
{
    // OtherFocusReason counts because focaDepois moves the focus with it: a move made after Enter
    // or a full field still runs the exit checks. Popup, menu and window activation reasons fall
    // to the default.
    switch (e->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::MouseFocusReason:
    case Qt::ShortcutFocusReason:
    case Qt::OtherFocusReason:
        return true;
    default:
        return false;
    }
}

// Reads one column of every record, leaving the query on its last record. With `codes`, each name
// gets its code at the same index, which is how an item's position in the municipality list finds
// its CODMUNIC; `codeName` must then be given. A null or closed query gives an empty list and
// leaves `codes` untouched.
QStringList column(Query *q, const char *name, QStringList *codes = nullptr,
                   const char *codeName = nullptr)
{
    QStringList out;
    if (!q || !q->isOpen())
        return out;
    for (int i = 0; i < q->recordCount(); ++i) {
        q->moveTo(i);
        out << q->asString(QLatin1String(name));
        if (codes)
            codes->append(q->asString(QLatin1String(codeName)));
    }
    return out;
}

// MatchFixedString ignores case, so a typed "sp" finds "SP". Empty text gives -1 even where the
// list has a blank item, as the UF list does; callers take -1 as "nothing selected".
int itemIndex(const QComboBox *c, const QString &text)
{
    if (text.isEmpty())
        return -1;
    return c->findText(text, Qt::MatchFixedString);
}

int charWidth(const QWidget *w, int chars)
{
    return w->fontMetrics().averageCharWidth() * chars + 16;
}

} // namespace

// ---------------------------------------------------------------- RadioGroup

RadioGroup::RadioGroup(const QString &title, const QStringList &captions, const QStringList &values,
                       QWidget *parent)
    : QGroupBox(title, parent), m_group(new QButtonGroup(this)), m_values(values)
{
    auto *h = new QHBoxLayout(this);
    h->setContentsMargins(8, 4, 8, 4);
    for (int i = 0; i < captions.size(); ++i) {
        auto *b = new QRadioButton(captions[i], this);
        // The button's id is its index in m_values, which ties captions[i] to values[i]; the two
        // lists must run in the same order.
        m_group->addButton(b, i);
        h->addWidget(b);
    }
    h->addStretch(1);
    // The group itself is the Tab stop and passes the focus to a button through its focus proxy,
    // so updateProxy has to run after each change of the checked button.
    setFocusPolicy(Qt::TabFocus);
    updateProxy();
    // idClicked comes from clicks and not from setChecked, so setValue can refresh the group from
    // the row without emitting `chosen` and writing back.
    connect(m_group, &QButtonGroup::idClicked, this, [this](int id) {
        updateProxy();
        emit chosen(m_values.value(id));
    });
}

QString RadioGroup::value() const
{
    const int id = m_group->checkedId();
    return id < 0 ? QString() : m_values.value(id);
}

void RadioGroup::setValue(const QString &value)
{
    // The comparison is exact, case included; an empty string clears the group unless it is itself
    // one of the values.
    const int id = int(m_values.indexOf(value));
    if (id < 0) {
        // An exclusive group does not let its checked button be unchecked, so exclusivity is
        // lifted while the buttons are cleared and then restored.
        m_group->setExclusive(false);
        for (QAbstractButton *b : m_group->buttons())
            b->setChecked(false);
        m_group->setExclusive(true);
    } else {
        m_group->button(id)->setChecked(true);
    }
    updateProxy();
}

QRadioButton *RadioGroup::button(int i) const
{
    return qobject_cast<QRadioButton *>(m_group->button(i));
}

void RadioGroup::updateProxy()
{
    // With nothing checked the first button takes the focus, so the keyboard can still reach the
    // group.
    QAbstractButton *b = m_group->checkedButton();
    setFocusProxy(b ? b : m_group->button(0));
}

// ------------------------------------------------------ RegistrationChapter

RegistrationChapter::RegistrationChapter(const QString &className, const QString &code,
                                         QWidget *parent)
    : ChapterWindow(className, code, parent)
{
    setWindowTitle(QStringLiteral("I - Informações Cadastrais"));
    // Without a data module m_cad and m_lookups stay null. With a closed query m_cad is set but no
    // binder is made and no signal connected; value then returns empty text and set does nothing,
    // so the window can still be built.
    if (TDmquestionario *dm = Dmquestionario()) {
        m_cad = dm->QryCad;
        m_lookups = std::make_unique<ReferenceLookups>(dm->DbQov);
        if (m_cad->isOpen()) {
            m_binder = new FieldBinder(m_cad, this);
            connect(m_cad, &Query::fieldChanged, this, &RegistrationChapter::onFieldChanged);
        }
    }
}

RegistrationChapter::~RegistrationChapter() = default;

QWidget *RegistrationChapter::buildTitle(const QStringList &title, const QStringList &notes)
{
    QWidget *content = buildFrame(title, notes);
    // The mark is placed in the frame named PanelTitulo inside what buildFrame made; if there is
    // none, m_lblImportado stays null.
    if (auto *panel = findChild<QFrame *>(QStringLiteral("PanelTitulo"))) {
        m_lblImportado = new QLabel(QStringLiteral("IMPORTADO"), panel);
        m_lblImportado->setObjectName(QStringLiteral("lblQuestImp"));
        QFont f = m_lblImportado->font();
        f.setBold(true);
        m_lblImportado->setFont(f);
        QPalette pal = m_lblImportado->palette();
        pal.setColor(QPalette::WindowText, Qt::red);
        m_lblImportado->setPalette(pal);
        if (auto *h = qobject_cast<QBoxLayout *>(panel->layout()))
            h->addWidget(m_lblImportado, 0, Qt::AlignTop | Qt::AlignRight);
        // Decided once, while the title is built: the mark shows when IND_IMPORTADO is 1 in an
        // open row.
        m_lblImportado->setVisible(m_cad && m_cad->isOpen() &&
                                   m_cad->asInteger(QStringLiteral("IND_IMPORTADO")) == 1);
    }
    return content;
}

void RegistrationChapter::FormClose()
{
    // Cleared first, so that focus losses during closing neither commit a list nor ask the
    // questions of empty fields.
    m_pronto = false;
    // Drops every connection from the query to this window, so later changes in the row no longer
    // redraw controls that are going away.
    if (m_binder)
        disconnect(m_cad, nullptr, this, nullptr);
    ChapterWindow::FormClose();
}

// Resolves a name to a control that can take the focus. The order matters: a computed field gives
// way to its source, then the first block that offers a substitute wins, and otherwise the named
// control itself is returned.
QWidget *RegistrationChapter::campo(const QString &name) const
{
    QWidget *w = ChapterWindow::campo(name);
    if (!w)
        return nullptr;
    // A computed field stands for the field it is computed from.
    if (QWidget *source = m_origem.value(w))
        return source;
    for (AddressBlock *b : m_blocks)
        if (QWidget *s = b->substituto(w))
            return s;
    return w;
}

// A closed query, an unknown column and an empty field all read as empty text, so callers cannot
// tell them apart.
QString RegistrationChapter::value(const QString &column) const
{
    if (!m_cad || !m_cad->isOpen())
        return QString();
    const Field *f = m_cad->findField(column);
    return f ? f->asString() : QString();
}

void RegistrationChapter::set(const QString &column, const QString &value)
{
    if (!m_cad || !m_cad->isOpen())
        return;
    Field *f = m_cad->findField(column);
    // An equal value is dropped before edit(), so leaving a field unchanged does not put a browsed
    // row into edit state. It also stops a redraw from leading to another write.
    if (!f || f->asString() == value)
        return;
    try {
        // A row already being edited or inserted keeps its state; edit() is called from Browse
        // alone.
        if (m_cad->state() == Query::State::Browse)
            m_cad->edit();
        f->setAsString(value);
    } catch (const DbError &e) {
        // The error is shown and not passed on, so a cascade step goes on to its next column after
        // a failed write.
        CaixaErro(e.message());
    }
}

void RegistrationChapter::onFieldChanged(int index)
{
    const QString name = m_cad->field(index).name().toUpper();
    // bindRadio stores the column names in upper case, matching `name` here. Several groups may
    // share a column, so the loop does not stop at the first match.
    for (auto it = m_radios.constBegin(); it != m_radios.constEnd(); ++it)
        if (it.value() == name)
            it.key()->setValue(m_cad->field(index).asString());
    // For the suffix "EMP" these are SGLUFEMP, NMUNEMP, NDISTREMP, BAIRROEMP and DESC_LOG_EMP.
    // Changes to the codes do not redraw anything, since no control shows them.
    for (AddressBlock *b : m_blocks)
        if (name == b->col(QStringLiteral("SGLUF")) || name == b->col(QStringLiteral("NMUN")) ||
            name == b->col(QStringLiteral("NDISTR")) || name == b->col(QStringLiteral("BAIRRO")) ||
            name == QStringLiteral("DESC_LOG_") + b->m_suffix)
            b->mostraValores();
}

QLineEdit *RegistrationChapter::texto(QWidget *parent, const QString &name, const QString &column,
                                      bool upper, int width)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setContextMenuPolicy(Qt::PreventContextMenu);
    const Field *f = m_cad && m_cad->isOpen() ? m_cad->findField(column) : nullptr;
    // A width of 0 means the size of the column, or 20 characters when the column cannot be found.
    const int chars = width > 0 ? width : f ? f->size() : 20;
    // With an average character of 7 pixels, 8 characters give 8 * 7 + 16 = 72 pixels, while 80
    // characters would give 576 and are held to 460. Fields of up to 12 characters also get a
    // maximum, here 80, so the layout does not stretch them.
    e->setMinimumWidth(qMin(charWidth(e, chars), 460));
    if (chars <= 12)
        e->setMaximumWidth(charWidth(e, chars) + 8);
    if (m_binder)
        m_binder->bind(e, column);
    // Upper-casing happens in eventFilter, so it takes effect once finishFields has installed the
    // filter on this edit.
    if (upper)
        m_upper.insert(e);
    m_fields << e;
    return e;
}

// The list is not bound to a column. It writes through AddressBlock::commit, which the event
// filter calls for the combos entered in m_combos; the builder of the list has to enter it there.
TSelectComboBox *RegistrationChapter::lista(QWidget *parent, const QString &name, int width)
{
    auto *c = new TSelectComboBox(parent);
    c->setObjectName(name);
    c->setMinimumWidth(width);
    c->setMaxVisibleItems(16);
    c->setContextMenuPolicy(Qt::PreventContextMenu);
    m_fields << c;
    return c;
}

// Wires the row to the buttons: the stored value shows now and after each change of the column.
// The group's `chosen` signal is left to the caller.
void RegistrationChapter::bindRadio(RadioGroup *group, const QString &column)
{
    m_radios.insert(group, column.toUpper());
    group->setValue(value(column));
    // The single buttons are added, not the group, because they are what holds the focus and
    // receives the keys. button(i) returns null past the last one, which ends the loop.
    for (int i = 0; group->button(i); ++i)
        m_fields << group->button(i);
}

void RegistrationChapter::finishFields()
{
    // Covers the fields gathered so far; one created after this call would miss Enter handling,
    // upper-casing and exit checks.
    for (QWidget *w : m_fields)
        w->installEventFilter(this);
}

void RegistrationChapter::setEnterTarget(QWidget *from, std::function<QWidget *()> target)
{
    // The function runs at the key press, so its answer can depend on what is visible then. A
    // second target for the same field replaces the first, and a null answer falls back to the
    // next field.
    m_enterTargets.insert(from, std::move(target));
}

void RegistrationChapter::focaDepois(QWidget *w)
{
    // Set at once although the focus moves later: eventFilter reads it right after commit to learn
    // whether the choice has already decided where to go.
    m_focoPedido = true;
    QPointer<QWidget> target(w);
    // Queued so that the cascade has finished enabling and showing controls before the target is
    // tested. The QPointer covers a control destroyed in the meantime, and of two requests the
    // later one runs last and prevails.
    QMetaObject::invokeMethod(
        this,
        [target] {
            if (target && target->isEnabled() && target->isVisible())
                target->setFocus(Qt::OtherFocusReason);
        },
        Qt::QueuedConnection);
}

void RegistrationChapter::avancaAo(QLineEdit *edit, int length, QWidget *target)
{
    // textEdited comes from the user's typing and not from setText, so showing a stored CEP of 8
    // digits does not move the focus.
    connect(edit, &QLineEdit::textEdited, this, [this, edit, length, target] {
        if (!m_pronto)
            return;
        FieldAdvanceState s;
        s.text = edit->text();
        s.windowVisible = window()->isVisible();
        s.windowEnabled = window()->isEnabled();
        s.controlVisible = edit->isVisible();
        s.datasetState = m_cad ? m_cad->state() : Query::State::Inactive;
        if (shouldAdvanceField(s, length))
            focaDepois(target);
    });
}

void RegistrationChapter::perguntaSeVazio(QLineEdit *edit, const QString &column,
                                          const QString &pergunta, const QString &valorNao)
{
    // Handlers form a chain: the one registered last runs first and decides whether the earlier
    // one runs at all.
    auto previous = m_onExit.value(edit);
    m_onExit.insert(edit, [this, edit, column, pergunta, valorNao, previous](QFocusEvent *e) {
        // Blanks count as empty. A filled field goes on to the earlier handler; an empty one gets
        // just this question, so the user is not stopped twice.
        if (!edit->text().trimmed().isEmpty()) {
            if (previous)
                previous(e);
            return;
        }
        // Yes (the default) and No, under the warning heading.
        if (MostraMensagem(QStringLiteral("Aviso ao Usuário"), pergunta, 1, 0x000C) == ResultNo)
            set(column, valorNao);
        else
            focaDepois(edit);
    });
}

void RegistrationChapter::naoSoNumeros(QLineEdit *edit)
{
    auto previous = m_onExit.value(edit);
    m_onExit.insert(edit, [this, edit, previous](QFocusEvent *e) {
        // A true result refuses the text: the focus comes back and the earlier handler is skipped
        // until the text has been changed.
        if (NaoSoNumeros(edit->text()))
            focaDepois(edit);
        else if (previous)
            previous(e);
    });
}

void RegistrationChapter::showEvent(QShowEvent *event)
{
    ChapterWindow::showEvent(event);
    // Showing the window again, for instance after it was hidden, leaves the focus where the user
    // had it.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // From here on the exit checks, the automatic advance and the commit on focus loss are live;
    // until now building and loading could not trigger them.
    m_pronto = true;
    if (QWidget *w = focoInicial())
        if (w->isEnabled() && w->isVisibleTo(this))
            w->setFocus(Qt::OtherFocusReason);
}

bool RegistrationChapter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (isEnter(key) && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            // Cleared before the commit, so a request left over from an earlier key is not taken
            // for one made by this choice.
            m_focoPedido = false;
            if (AddressBlock *b = m_combos.value(watched))
                b->commit(static_cast<TSelectComboBox *>(watched));
            // Choosing a street type, for example, has already asked for the street name; moving
            // to the next field as well would override it.
            if (m_focoPedido)
                return true; // the choice itself moved the focus
            const auto target = m_enterTargets.value(watched);
            if (QWidget *t = target ? target() : nullptr)
                focaDepois(t);
            else
                ui::postNextField(this);
            // The key is consumed here, so neither the edit, the combo nor a default button acts
            // on the same Enter.
            return true;
        }
        // Tab takes the typed value first, as Enter does, so that the field it
        // enables (the municipality after the UF) is the next one.
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        if (tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            if (AddressBlock *b = m_combos.value(watched)) {
                m_focoPedido = false;
                b->commit(static_cast<TSelectComboBox *>(watched));
                // Backward movement is Key_Backtab or Tab with Shift. It is not swallowed, so the
                // normal backward step still takes place after the commit.
                const bool forward =
                    key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
                if (m_focoPedido && forward)
                    return true; // the choice itself moved the focus on
            }
        }
        if (m_upper.contains(watched)) {
            const QString text = key->text();
            // Ctrl and Alt combinations pass unchanged so that shortcuts keep working. Keys
            // without text, such as the arrows, and text already in upper case also go straight
            // on.
            if (!text.isEmpty() && text != text.toUpper() &&
                !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
                QKeyEvent upper(QEvent::KeyPress, key->key(), key->modifiers(), text.toUpper(),
                                key->isAutoRepeat(), ushort(key->count()));
                // The copy passes through the same filters again; its text now equals its upper
                // case, so it falls through to the edit instead of looping. A typed "a" arrives as
                // "A" and the original event is consumed.
                QCoreApplication::sendEvent(watched, &upper);
                return true;
            }
        }
    } else if (event->type() == QEvent::InputMethod && m_upper.contains(watched)) {
        // Characters composed by the input method (dead keys) are upper-cased too.
        auto *im = static_cast<QInputMethodEvent *>(event);
        const QString text = im->commitString();
        // The event is altered in place and then continues to the edit, keeping its replacement
        // range; nothing has to be sent again.
        if (text != text.toUpper())
            im->setCommitString(text.toUpper(), im->replacementStart(), im->replacementLength());
    } else if (event->type() == QEvent::FocusOut) {
        auto *fe = static_cast<QFocusEvent *>(event);
        if (AddressBlock *b = m_combos.value(watched)) {
            // Opening a drop-down list or switching to another window is not a choice, and during
            // loading the text may not match the row yet. Other losses take the typed text, so a
            // value is not lost when the user clicks elsewhere.
            if (fe->reason() != Qt::PopupFocusReason &&
                fe->reason() != Qt::ActiveWindowFocusReason && m_pronto && !m_loading)
                b->commit(static_cast<TSelectComboBox *>(watched));
        }
        // Runs after the commit above, so a handler sees the row with the new choice. The copy of
        // the handler stays valid even if m_onExit changes while a message box is open.
        const auto handler = m_onExit.value(watched);
        if (handler && m_pronto && leftByUser(fe))
            handler(fe);
    }
    return ChapterWindow::eventFilter(watched, event);
}

// ------------------------------------------------------------ AddressBlock

AddressBlock::AddressBlock(RegistrationChapter &chapter, const QString &suffix,
                           const QString &distLookup)
    : QObject(&chapter), m_chapter(chapter), m_suffix(suffix), m_distLookup(distLookup)
{
    // Registering lets the chapter redraw this block when the row changes and ask it for focus
    // substitutes. The chapter is also the QObject parent and so owns the block.
    chapter.m_blocks << this;
}

QString AddressBlock::col(const QString &base) const
{
    // The street type column has an underscore before the suffix: "DESC_LOG" gives DESC_LOG_EMP,
    // while "CEP" gives CEPEMP.
    if (base == QLatin1String("DESC_LOG"))
        return QStringLiteral("DESC_LOG_") + m_suffix;
    return base + m_suffix;
}

QString AddressBlock::value(const QString &base) const
{
    return m_chapter.value(col(base));
}

void AddressBlock::set(const QString &base, const QString &value)
{
    m_chapter.set(col(base), value);
}

QWidget *AddressBlock::buildUfRow(QWidget *parent, const QString &municipioNota)
{
    const QString code = m_chapter.chapterCode();
    auto *w = new QWidget(parent);
    auto *g = new QGridLayout(w);
    g->setContentsMargins(0, 0, 0, 0);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(4);
    // The printed item numbers depend on the chapter: 12 and 13 for the head office, 25 and 26 for
    // the collection unit.
    const QString n =
        m_suffix == QLatin1String("EMP") ? QStringLiteral("12") : QStringLiteral("25");
    g->addWidget(boldLabel(n, w), 0, 0);
    g->addWidget(new QLabel(QStringLiteral("UF"), w), 0, 1);
    uf = m_chapter.lista(w, QStringLiteral("db") + code + col(QStringLiteral("SGLUF")), 70);
    uf->setMaximumWidth(80);
    g->addWidget(uf, 0, 2);
    g->addWidget(new QLabel(QStringLiteral("Município"), w), 0, 3);
    mun = m_chapter.lista(w, QStringLiteral("db") + code + col(QStringLiteral("NMUN")), 300);
    g->addWidget(mun, 0, 4);
    auto *nota = new QLabel(municipioNota, w);
    g->addWidget(nota, 1, 4);
    const QString nd =
        m_suffix == QLatin1String("EMP") ? QStringLiteral("13") : QStringLiteral("26");
    g->addWidget(boldLabel(nd, w), 2, 0);
    g->addWidget(new QLabel(QStringLiteral("Nome do Distrito"), w), 2, 1, 1, 3);
    dist = m_chapter.lista(w, QStringLiteral("db") + code + col(QStringLiteral("NDISTR")), 300);
    g->addWidget(dist, 2, 4);
    g->setColumnStretch(5, 1);

    ui::installKeyRule(uf, [](QChar c) { return SoLetras(c); });
    // Entering the combos in m_combos connects them to Enter, Tab and focus loss; `activated` adds
    // the pick from the open list. One choice may thus be committed twice, which commit allows
    // for.
    for (TSelectComboBox *c : {uf, mun, dist}) {
        m_chapter.m_combos.insert(c, this);
        connect(c, QOverload<int>::of(&QComboBox::activated), this, [this, c] { commit(c); });
    }
    return w;
}

QGroupBox *AddressBlock::buildGroup(QWidget *parent)
{
    const QString code = m_chapter.chapterCode();
    const bool emp = m_suffix == QLatin1String("EMP");
    const QString db = QStringLiteral("db") + code;
    grupo = new QGroupBox(QStringLiteral("Endereço"), parent);
    grupo->setObjectName(QStringLiteral("grpEndereco") + m_suffix);
    auto *g = new QGridLayout(grupo);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(5);
    int row = 0;

    // Street type: the general list and the Federal District's.
    auto *tipoLinha = new QHBoxLayout;
    tipoLinha->setSpacing(8);
    tipoLinha->addWidget(new QLabel(QStringLiteral("Tipo de Logradouro"), grupo));
    tipo = m_chapter.lista(
        grupo, QStringLiteral("DB") + code + QStringLiteral("DESC_LOG_") + m_suffix, 170);
    tipoLinha->addWidget(tipo);
    tipoLinha->addWidget(new QLabel(QStringLiteral("(rua, avenida, rodovia etc..)"), grupo));
    tipoLinha->addStretch(1);
    g->addLayout(tipoLinha, row++, 0, 1, 4);
    // The Federal District's list on a line of its own, so the group fits a
    // 1024-pixel screen.
    auto *tipoDFLinha = new QHBoxLayout;
    tipoDFLinha->setSpacing(8);
    tipoDFLinha->addWidget(new QLabel(QStringLiteral("Distrito Federal"), grupo));
    tipoDF = m_chapter.lista(
        grupo, QStringLiteral("DB") + code + QStringLiteral("DESC_LOGDF_") + m_suffix, 170);
    tipoDFLinha->addWidget(tipoDF);
    tipoDFLinha->addStretch(1);
    g->addLayout(tipoDFLinha, row++, 0, 1, 4);
    lblOutro = new QLabel(QStringLiteral("ATENÇÃO: Informe o tipo e o nome do logradouro "), grupo);
    lblOutro->setObjectName(QStringLiteral("lblOutro") + m_suffix);
    QPalette red = lblOutro->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    lblOutro->setPalette(red);
    // Stays hidden until load or commit finds the street type "Outro" in the row.
    lblOutro->hide();
    g->addWidget(lblOutro, row++, 1, 1, 3);

    // Puts the number and caption on the current row without advancing it; the field added next
    // does the row++. `row` is captured by reference, so each call sees the current value.
    auto label = [&](const char *n, const char *text) {
        g->addWidget(boldLabel(QString::fromLatin1(n), grupo), row, 0);
        g->addWidget(new QLabel(QString::fromUtf8(text), grupo), row, 1);
    };
    label(emp ? "03" : "16", "Logradouro");
    nomLog = m_chapter.texto(grupo, db + col(QStringLiteral("NOMLOG")),
                             col(QStringLiteral("NOMLOG")), true);
    g->addWidget(nomLog, row++, 2, 1, 2);

    label(emp ? "04" : "17", "Número");
    auto *numLinha = new QHBoxLayout;
    numLog = m_chapter.texto(grupo, db + col(QStringLiteral("NUMLOG")),
                             col(QStringLiteral("NUMLOG")), true);
    numLinha->addWidget(numLog);
    numLinha->addSpacing(16);
    numLinha->addWidget(boldLabel(emp ? QStringLiteral("05") : QStringLiteral("18"), grupo));
    numLinha->addSpacing(4);
    numLinha->addWidget(new QLabel(QStringLiteral("Complemento"), grupo));
    compl_ = m_chapter.texto(grupo, db + col(QStringLiteral("COMPL")), col(QStringLiteral("COMPL")),
                             true);
    numLinha->addWidget(compl_);
    numLinha->addStretch(1);
    g->addLayout(numLinha, row++, 2, 1, 2);

    label(emp ? "06" : "19", "Bairro/Distrito/Localidade");
    // This row and the CEP row below are the two places of the same free text edit `bairro`.
    // posicionaBairro moves it between them, so both layouts are kept as members.
    m_slotCombo = new QHBoxLayout;
    bairros = m_chapter.lista(grupo, QStringLiteral("cbxBairros"), 300);
    m_slotCombo->addWidget(bairros);
    bairro = m_chapter.texto(grupo, db + col(QStringLiteral("BAIRRO")),
                             col(QStringLiteral("BAIRRO")), true);
    m_slotCombo->addWidget(bairro);
    m_slotCombo->addStretch(1);
    g->addLayout(m_slotCombo, row++, 2, 1, 2);

    label(emp ? "07" : "20", "CEP");
    m_slotCep = new QHBoxLayout;
    cep =
        m_chapter.texto(grupo, db + col(QStringLiteral("CEP")), col(QStringLiteral("CEP")), false);
    m_slotCep->addWidget(cep);
    m_slotCep->addSpacing(60);
    lblNomeBairro = new QLabel(QStringLiteral("(Nome do Bairro)"), grupo);
    m_slotCep->addWidget(lblNomeBairro);
    m_slotCep->addStretch(1);
    g->addLayout(m_slotCep, row++, 2, 1, 2);

    label(emp ? "08" : "21", "DDD / Telefone / Ramal");
    auto *tel_ = new QHBoxLayout;
    ddd =
        m_chapter.texto(grupo, db + col(QStringLiteral("DDD")), col(QStringLiteral("DDD")), false);
    tel =
        m_chapter.texto(grupo, db + col(QStringLiteral("TEL")), col(QStringLiteral("TEL")), false);
    ramal = m_chapter.texto(grupo, db + col(QStringLiteral("RAMAL")), col(QStringLiteral("RAMAL")),
                            false);
    tel_->addWidget(ddd);
    tel_->addWidget(tel);
    tel_->addWidget(new QLabel(QStringLiteral("Ramal"), grupo));
    tel_->addWidget(ramal);
    tel_->addStretch(1);
    g->addLayout(tel_, row++, 2, 1, 2);
    g->setColumnStretch(3, 1);

    // Key rules.
    ui::installKeyRule(numLog, [this](QChar c) -> KeyDecision {
        if (c == kKeyEnter)
            return {KeyAction::MoveOn, {}};
        // The text before this key takes effect, which tells an empty field and the S/N mark from
        // a number being typed.
        const QString atual = numLog->text().trimmed();
        // Over S/N the column is emptied first, so the digit starts a new number instead of
        // joining the mark.
        if (c.isDigit()) {
            if (atual == QLatin1String("S/N"))
                set(QStringLiteral("NUMLOG"), QString());
            return {};
        }
        // A paste brings a number in; the other control keys (Ctrl+A selects,
        // Ctrl+C copies, Backspace) edit as usual.
        if (c == kKeyCtrlV)
            return SoNumeros(c, ui::clipboardText());
        if (c.unicode() < 32)
            return {};
        // A number already typed keeps its digits: the key is refused as in
        // any numeric field.
        if (!atual.isEmpty() && atual != QLatin1String("S/N"))
            return SoNumeros(c, ui::clipboardText());
        // A letter in an empty field: the address has no number.
        set(QStringLiteral("NUMLOG"), QStringLiteral("S/N"));
        // Where S/N already stands the write changes nothing, and a further letter just moves on.
        return {KeyAction::MoveOn, {}};
    });
    installInputRule(cep, InputRule::Numbers);
    installInputRule(tel, InputRule::Numbers);
    installInputRule(ramal, InputRule::Numbers);
    ui::installKeyRule(ddd, [](QChar c) { return SoDigitosUmANove(c); });
    // The head office goes on by itself from CEP after 8 digits, from DDD after 2 and from
    // telephone after 9. A telephone of 8 digits therefore waits for the user's key. The
    // collection unit advances from the CEP alone.
    if (m_suffix == QLatin1String("EMP")) {
        m_chapter.avancaAo(cep, 8, ddd);
        m_chapter.avancaAo(ddd, 2, tel);
        m_chapter.avancaAo(tel, 9, ramal);
    } else {
        m_chapter.avancaAo(cep, 8, ddd);
    }
    m_chapter.naoSoNumeros(nomLog);

    for (TSelectComboBox *c : {tipo, tipoDF, bairros}) {
        m_chapter.m_combos.insert(c, this);
        connect(c, QOverload<int>::of(&QComboBox::activated), this, [this, c] { commit(c); });
    }
    // Evaluated after commit has run posicionaBairro, so the visibility is already that of the new
    // choice: another neighbourhood leads to the free text edit, a listed one straight to the CEP.
    m_chapter.setEnterTarget(bairros, [this]() -> QWidget * {
        if (bairro->isVisible() && bairro->isEnabled())
            return bairro;
        return cep;
    });
    // Typing a name can change both the neighbourhood and the district code, so they are worked
    // out again with each edit.
    connect(bairro, &QLineEdit::textEdited, this, [this] {
        if (!m_chapter.m_loading)
            recalculaCodigos();
    });
    return grupo;
}

void AddressBlock::fillList(TSelectComboBox *combo, const QStringList &items,
                            const QString &current)
{
    // Clearing and refilling would otherwise signal index changes that nobody chose.
    const QSignalBlocker block(combo);
    combo->clear();
    combo->addItems(items);
    const int i = itemIndex(combo, current);
    combo->setCurrentIndex(i);
    // A stored name missing from the list, as an imported row may have, still shows as text
    // instead of looking empty.
    if (i < 0)
        combo->setEditText(current);
}

void AddressBlock::mostraValores()
{
    auto show = [](TSelectComboBox *c, const QString &v) {
        // A row change can arrive before the controls are built, so missing ones are skipped.
        if (!c)
            return;
        const QSignalBlocker block(c);
        const int i = itemIndex(c, v);
        c->setCurrentIndex(i);
        if (i < 0)
            c->setEditText(v);
    };
    show(uf, value(QStringLiteral("SGLUF")));
    show(mun, value(QStringLiteral("NMUN")));
    show(dist, value(QStringLiteral("NDISTR")));
    // The neighbourhood list is not redrawn here: its items depend on the codes, and montaBairros
    // handles it.
    mostraTipo();
}

void AddressBlock::mostraTipo()
{
    if (!tipo)
        return;
    const QString t = value(QStringLiteral("DESC_LOG"));
    // Unlike the other lists, a value not found is blanked here, because the type may belong to
    // the other of the two lists.
    for (TSelectComboBox *c : {tipo, tipoDF}) {
        const QSignalBlocker block(c);
        const int i = itemIndex(c, t);
        c->setCurrentIndex(i);
        if (i < 0)
            c->setEditText(QString());
    }
    // The Federal District's type shows in its own list only.
    if (tipoDF->isEnabled() && tipoDF->currentIndex() >= 0) {
        const QSignalBlocker block(tipo);
        tipo->setCurrentIndex(-1);
        tipo->setEditText(QString());
    }
}

void AddressBlock::abreDistritos()
{
    TDmquestionario *dm = Dmquestionario();
    QStringList nomes;
    const QString sigla = value(QStringLiteral("SGLUF"));
    const QString codMun = value(QStringLiteral("CODMUN"));
    // Without both a UF and a municipality no query is opened and the list becomes empty.
    if (dm && !sigla.isEmpty() && !value(QStringLiteral("NMUN")).isEmpty()) {
        Query *q = m_distLookup == QLatin1String("UC") ? dm->qrydistUC : dm->qryDistEmp;
        if (q == dm->qrydistUC)
            dm->AbreDistritosUC(sigla, codMun);
        else
            dm->AbreDistritosEmp(sigla, codMun);
        nomes = column(q, "DSCDISTRITO");
        // A result without districts is closed at once; the names needed were already copied.
        if (nomes.isEmpty())
            q->close();
    }
    fillList(dist, nomes, value(QStringLiteral("NDISTR")));
    // A municipality without districts leaves the control disabled, so the user passes it by.
    dist->setEnabled(!nomes.isEmpty() && !copiado);
}

void AddressBlock::load()
{
    TDmquestionario *dm = Dmquestionario();
    QStringList ufs;
    // ufSigla is asked for numbers 1 to 27: the 26 states and the Federal District.
    for (int i = 1; i <= 27; ++i)
        ufs << ufSigla(i);
    ufs.sort();
    // Added after sorting, so the blank item stands first and lets the user clear the UF.
    ufs.prepend(QString());
    const QString sigla = value(QStringLiteral("SGLUF"));
    fillList(uf, ufs, sigla);
    // `column` appends to this list, so the codes of the previous UF must go first or the item
    // positions would point to the wrong municipality.
    m_codMunicipios.clear();
    QStringList municipios;
    if (dm && !sigla.isEmpty()) {
        dm->AbreMunicipios(sigla);
        municipios = column(dm->qryMunic, "DSCMUNIC", &m_codMunicipios, "CODMUNIC");
    }
    fillList(mun, municipios, value(QStringLiteral("NMUN")));
    abreDistritos();
    // Street types do not depend on the address and are read once. If opening a query fails and
    // the general list stays empty, the next load tries again.
    if (dm && tipo->count() == 0) {
        for (Query *q : {dm->qryLograd, dm->qryLogradDF})
            if (!q->isOpen()) {
                try {
                    q->open();
                } catch (const DbError &e) {
                    CaixaErro(e.message());
                }
            }
        fillList(tipo, column(dm->qryLograd, "DESC_LOG"), QString());
        fillList(tipoDF, column(dm->qryLogradDF, "DESC_LOGRAD"), QString());
    }
    // Must precede mostraTipo, which looks at whether the Federal District's list is enabled.
    aplicaHabilitacao();
    mostraTipo();
    lblOutro->setVisible(value(QStringLiteral("DESC_LOG")) == QLatin1String("Outro"));
    montaBairros();
}

void AddressBlock::aplicaHabilitacao()
{
    const bool temUf = !value(QStringLiteral("SGLUF")).isEmpty();
    const bool temMun = !value(QStringLiteral("NMUN")).isEmpty();
    uf->setEnabled(ufLiberada && !copiado);
    // With a UF but no municipality, the municipality list is open while the address group stays
    // closed; the group needs both names.
    mun->setEnabled(temUf && ufLiberada && !copiado);
    if (copiado || !temUf)
        dist->setEnabled(false);
    else
        dist->setEnabled(dist->count() > 0);
    grupo->setEnabled(temUf && temMun && !copiado);
    // Inside a disabled group the control stays disabled, and Qt applies this setting when the
    // group is enabled again.
    tipoDF->setEnabled(value(QStringLiteral("SGLUF")) == QLatin1String("DF"));
}

void AddressBlock::setCopiado(bool c)
{
    // Changes the enable states alone; no column of the address is written here.
    copiado = c;
    aplicaHabilitacao();
}

void AddressBlock::commit(TSelectComboBox *combo)
{
    // The match ignores case, and the list's own spelling is what gets stored: a typed "rj" is
    // saved as "RJ".
    const QString text = combo->currentText();
    const int i = itemIndex(combo, text);
    // The neighbourhood list is handled apart because its first item is not a name but the entry
    // for another neighbourhood.
    if (combo == bairros) {
        bairroEscolhido(text.isEmpty() ? -1 : i);
        return;
    }
    if (i < 0 && !text.isEmpty()) {
        mostraValores(); // not an item of the list: the stored value stays
        return;
    }
    // Empty text is a valid choice that clears the field, unlike unlisted text, which was rejected
    // above.
    const QString item = i < 0 ? QString() : combo->itemText(i);
    if (combo == uf) {
        // The comparison is essential: ufEscolhida wipes the address, so without it passing
        // through the UF with Tab would erase the street. It also makes a second commit of the
        // same choice harmless. The municipality and district have the same guard.
        if (item != value(QStringLiteral("SGLUF")))
            ufEscolhida(item);
    } else if (combo == mun) {
        if (item != value(QStringLiteral("NMUN")))
            municipioEscolhido(item);
    } else if (combo == dist) {
        if (item != value(QStringLiteral("NDISTR")))
            distritoEscolhido(item);
    } else if (combo == tipo || combo == tipoDF) {
        // Both lists write the same column, so one left blank must not erase the other's value:
        // with a type chosen in the general list, tabbing through the empty Federal District list
        // keeps it.
        TSelectComboBox *other = combo == tipo ? tipoDF : tipo;
        // Leaving one list empty keeps the type chosen in the other.
        const bool kept = item.isEmpty() && other->currentIndex() >= 0;
        if (item != value(QStringLiteral("DESC_LOG")) && !kept)
            tipoEscolhido(item);
        lblOutro->setVisible(value(QStringLiteral("DESC_LOG")) == QLatin1String("Outro"));
    }
}

void AddressBlock::tipoEscolhido(const QString &t)
{
    set(QStringLiteral("DESC_LOG"), t);
    // Takes the previous choice off the other list, including when the stored value did not
    // change.
    mostraTipo();
    if (!t.isEmpty())
        m_chapter.focaDepois(nomLog);
}

void AddressBlock::limpaRua()
{
    // The street type, UF, municipality and district are not among these columns, so a new
    // municipality keeps the street type. ufEscolhida clears the type itself.
    for (const char *base : {"NOMLOG", "NUMLOG", "COMPL", "BAIRRO", "CODBAIRRO", "CEP", "DDD",
                             "TEL", "RAMAL", "FAX", "MUDLOG"})
        set(QLatin1String(base), QString());
}

void AddressBlock::limpaTudo(bool keepMudlog3)
{
    // Read before the loop below empties the column.
    const QString mudlog = value(QStringLiteral("MUDLOG"));
    for (const char *base :
         {"NOMLOG", "NUMLOG", "COMPL", "BAIRRO", "CODBAIRRO", "CEP", "DDD", "TEL", "RAMAL", "FAX",
          "SGLUF", "NMUN", "NDISTR", "CODUF", "CODMUN", "CODDISTR", "DESC_LOG", "MUDLOG"})
        set(QLatin1String(base), QString());
    // Just the value "3" survives, and only on request; any other MUDLOG is gone after the call.
    if (keepMudlog3 && mudlog == QLatin1String("3"))
        set(QStringLiteral("MUDLOG"), mudlog);
    // Rebuilds lists and enable states from the emptied row; without a UF the municipality list
    // and the address group end up disabled.
    load();
}

void AddressBlock::ufEscolhida(const QString &sigla)
{
    // The dependent columns are emptied before the UF is written, so the row does not pair the new
    // UF with the old municipality. Going from SP to RJ leaves SGLUF and CODUF filled and the rest
    // of the address empty.
    for (const char *base :
         {"NMUN", "NDISTR", "BAIRRO", "CODMUN", "CODDISTR", "CODBAIRRO", "CODUF", "DESC_LOG"})
        set(QLatin1String(base), QString());
    set(QStringLiteral("SGLUF"), sigla);
    if (!sigla.isEmpty())
        set(QStringLiteral("CODUF"), CodigoUF(sigla));
    limpaRua();
    // Comes last because it reads the new UF from the row to reopen the municipalities and close
    // the address group until one is chosen.
    load();
}

void AddressBlock::municipioEscolhido(const QString &nome)
{
    set(QStringLiteral("NDISTR"), QString());
    set(QStringLiteral("CODDISTR"), QString());
    set(QStringLiteral("CODMUN"), QString());
    const QString sigla = value(QStringLiteral("SGLUF"));
    set(QStringLiteral("CODUF"), CodigoUF(sigla));
    // The municipality list has no blank item in front, so this index is also the position in
    // m_codMunicipios. It is taken before NMUN is written, since that write redraws the list.
    const int i = int(mun->findText(nome, Qt::MatchFixedString));
    set(QStringLiteral("NMUN"), nome);
    // An empty or unmatched name leaves CODMUN empty, as cleared above.
    if (!nome.isEmpty() && i >= 0)
        set(QStringLiteral("CODMUN"), m_codMunicipios.value(i));
    // The street is cleared first, so the codes come from this address alone.
    limpaRua();
    // The order of these four calls is needed: the districts are read by the new UF and CODMUN,
    // recalculaCodigos writes the CODDISTR that montaBairros reads, and aplicaHabilitacao looks at
    // the number of districts.
    abreDistritos();
    recalculaCodigos();
    montaBairros();
    aplicaHabilitacao();
}

void AddressBlock::distritoEscolhido(const QString &nome)
{
    set(QStringLiteral("NDISTR"), nome);
    set(QStringLiteral("BAIRRO"), QString());
    set(QStringLiteral("CODBAIRRO"), QString());
    // Runs after the old neighbourhood is cleared, so the codes rest on the new district, and
    // before montaBairros, which selects the neighbourhoods by CODDISTR.
    recalculaCodigos();
    montaBairros();
}

void AddressBlock::recalculaCodigos()
{
    // Without lookups the stored codes stay as they are.
    if (!m_chapter.lookups())
        return;
    // Both codes come from one lookup over the neighbourhood and district names and the UF and
    // municipality codes, all read from the row. Callers must therefore have written those columns
    // first, and an empty result replaces the old code.
    const CodigosEndereco c = codigosEndereco(
        *m_chapter.lookups(), value(QStringLiteral("BAIRRO")), value(QStringLiteral("NDISTR")),
        value(QStringLiteral("CODUF")), value(QStringLiteral("CODMUN")));
    set(QStringLiteral("CODDISTR"), c.distrito);
    set(QStringLiteral("CODBAIRRO"), c.bairro);
}

void AddressBlock::montaBairros()
{
    TDmquestionario *dm = Dmquestionario();
    QStringList items;
    if (dm) {
        // A failed query shows its error and leaves the list empty, which makes posicionaBairro
        // offer the free text edit instead.
        try {
            items =
                listaBairros(dm->DbQov, value(QStringLiteral("CODUF")),
                             value(QStringLiteral("CODMUN")), value(QStringLiteral("CODDISTR")));
        } catch (const DbError &e) {
            CaixaErro(e.message());
        }
    }
    {
        const QSignalBlocker block(bairros);
        bairros->clear();
        bairros->addItems(items);
        const QString nome = value(QStringLiteral("BAIRRO"));
        int i = itemIndex(bairros, nome);
        // A stored name that is not listed selects the first item, another neighbourhood, so the
        // free text edit stays visible with that name. With no name stored, nothing is selected.
        if (i < 0 && !nome.isEmpty() && !items.isEmpty())
            i = 0;
        bairros->setCurrentIndex(i);
        if (i < 0)
            bairros->setEditText(QString());
    }
    posicionaBairro();
}

void AddressBlock::bairroEscolhido(int index)
{
    // Positions above 0 are listed names and are stored. Position 0 keeps a name typed freely but
    // drops one taken from the list: a stored third item is erased, a name absent from the list is
    // not.
    if (index > 0) {
        set(QStringLiteral("BAIRRO"), bairros->itemText(index));
    } else if (index == 0) {
        // Another neighbourhood: a listed name no longer stands.
        if (itemIndex(bairros, value(QStringLiteral("BAIRRO"))) > 0)
            set(QStringLiteral("BAIRRO"), QString());
    } else {
        // Empty or unlisted text is not a choice, so the list returns to the stored name and the
        // row stays unchanged.
        const QSignalBlocker block(bairros);
        const int i = itemIndex(bairros, value(QStringLiteral("BAIRRO")));
        bairros->setCurrentIndex(i);
        if (i < 0)
            bairros->setEditText(QString());
    }
    // The codes follow the name just stored, and the edit is then shown or hidden according to the
    // new position.
    recalculaCodigos();
    posicionaBairro();
}

void AddressBlock::posicionaBairro()
{
    // The first item alone offers no real choice, so with 0 or 1 items the list is hidden and the
    // free text edit takes its place.
    const bool lista = bairros->count() > 1;
    bairros->setVisible(lista);
    // m_bairroNoCep records where the edit stands now, so it is moved only when the place changes
    // and is not taken out of a layout it is not in.
    if (lista != m_bairroNoCep) {
        if (lista) {
            m_slotCombo->removeWidget(bairro);
            m_slotCep->insertWidget(m_slotCep->indexOf(lblNomeBairro) + 1, bairro);
        } else {
            m_slotCep->removeWidget(bairro);
            m_slotCombo->insertWidget(0, bairro);
        }
        m_bairroNoCep = lista;
    }
    // Three cases result: no list shows the edit alone; a list on its first item shows the edit
    // with its caption beside the CEP; a list on a name, or with nothing selected, hides the edit.
    const bool outro = lista && bairros->currentIndex() == 0;
    lblNomeBairro->setVisible(outro);
    bairro->setVisible(!lista || outro);
}

QWidget *AddressBlock::substituto(QWidget *named) const
{
    // Null means that no substitute is offered, and campo then goes on with the named control.
    if (!named || !grupo)
        return nullptr;
    // isVisibleTo judges visibility within the chapter, so the answer is the same while the window
    // itself is not on screen.
    if (named == bairro && !bairro->isVisibleTo(&m_chapter) && bairros->isVisibleTo(&m_chapter))
        return bairros->isEnabled() && grupo->isEnabled() ? bairros : nullptr;
    // Outside the Federal District the street type is chosen from the general list.
    if (named == tipoDF && !tipoDF->isEnabled() && grupo->isEnabled())
        return tipo;
    const bool inGroup = grupo->isAncestorOf(named);
    // A control is blocked by its disabled group, or by itself for the municipality and district.
    // With a UF set, the municipality list is enabled and is the answer; without one it is
    // disabled and the UF is. For a copied address both are disabled and the result is null.
    const bool blocked = (inGroup && !grupo->isEnabled()) ||
                         ((named == mun || named == dist) && !named->isEnabled());
    if (!blocked)
        return nullptr;
    // The address cannot be typed yet: the cascade starts at the UF and municipality.
    for (QWidget *w : {static_cast<QWidget *>(mun), static_cast<QWidget *>(uf)})
        if (w->isEnabled())
            return w;
    return nullptr;
}

} // namespace qov
