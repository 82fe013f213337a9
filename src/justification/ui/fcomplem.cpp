/*
 * Builds a dialog from the question set held by a TQuestionComplem and writes each choice and
 * description change straight into that object. The database is touched only when Confirma finds
 * the answers valid and calls SaveData, so closing by Cancelar leaves the stored answers alone.
 * AbreQuestionarioComplementar drives it: it works out which sets apply, loads a fresh
 * TQuestionComplem for each one to open and runs the dialogs one after another. Choices also
 * decide whether the description row is shown, and an event filter handles group highlighting,
 * scrolling and clicks on captions.
 */
#include "justification/ui/fcomplem.h"

#include "base/help_topics.h"
#include "base/messages.h"
#include "critique/message_format.h"
#include "data/dmquestionario.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace qov
{

// The dialog keeps a reference to `questionario`, not a copy, so that object must outlive it and
// must already hold the loaded answers, which are read here to preset the controls.
TfrmComplem::TfrmComplem(TQuestionComplem &questionario, QWidget *parent)
    : QDialog(parent), m_questionario(questionario)
{
    const ConjuntoComplementar &c = questionario.conjunto();
    setObjectName("frmComplem");
    setWindowTitle(QStringLiteral("Informações Complementares"));
    help::setAnchor(this, help::kComplementar);
    auto *v = new QVBoxLayout(this);
    v->setSpacing(4);

    auto rotulo = [this, v](const char *nome, const QString &text) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QLatin1String(nome));
        l->setWordWrap(true);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        // A blank title or message hides its label, so the layout keeps no empty line for it.
        l->setVisible(!text.trimmed().isEmpty());
        v->addWidget(l);
        return l;
    };
    m_titulo1 = rotulo("lblTitulo1", QString::fromUtf8(c.titulo1));
    m_titulo2 = rotulo("lblTitulo2", QString::fromUtf8(c.titulo2));
    m_mensagem = rotulo("lblMensagem", QString::fromUtf8(c.mensagem));
    QPalette red = m_mensagem->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    m_mensagem->setPalette(red);
    v->addSpacing(6);

    auto *scroll = m_scroll = new QScrollArea(this);
    scroll->setObjectName("ScrollBox");
    // The content follows the width of the scroll area, which lets the long captions wrap instead
    // of running out sideways.
    scroll->setWidgetResizable(true);
    auto *content = new QWidget;
    auto *cv = new QVBoxLayout(content);
    for (int qi = 0; qi < c.questoes.size(); ++qi) {
        const QuestaoComplementar &q = c.questoes[qi];
        auto *grupo = new QGroupBox(QString::fromUtf8(q.pergunta).trimmed(), content);
        grupo->setObjectName(QStringLiteral("rgQuestao%1").arg(QLatin1String(q.id)));
        // Without this the Window colour that destaca() sets would not be painted behind the
        // group.
        grupo->setAutoFillBackground(true);
        grupo->installEventFilter(this);
        auto *gv = new QVBoxLayout(grupo);
        auto *botoes = new QButtonGroup(grupo);
        const QString marcado = questionario.itemSelecionado(QLatin1String(q.id));
        for (int ii = 0; ii < q.itens.size(); ++ii) {
            const ItemComplementar &it = q.itens[ii];
            // A radio button does not wrap: the caption goes into a label beside it.
            auto *linha = new QWidget(grupo);
            auto *lh = new QHBoxLayout(linha);
            lh->setContentsMargins(0, 0, 0, 0);
            auto *radio = new QRadioButton(linha);
            // The name joins both ids: question id 3 with item id 2 gives "rbItem3_2".
            radio->setObjectName(
                QStringLiteral("rbItem%1_%2").arg(QLatin1String(q.id), QLatin1String(it.id)));
            // The item id travels with the button. The toggle handler and opcao() read it back
            // from here, so the button group's numeric id, a mere position, never has to be
            // translated.
            radio->setProperty("item", QLatin1String(it.id));
            radio->setAccessibleName(QString::fromUtf8(it.legenda));
            radio->installEventFilter(this);
            auto *texto = new QLabel(QString::fromUtf8(it.legenda), linha);
            texto->setWordWrap(true);
            texto->setBuddy(radio);
            // Links the caption to its button for eventFilter(), which recognises a caption by
            // this property alone.
            texto->setProperty("radio", QVariant::fromValue<QObject *>(radio));
            texto->installEventFilter(this);
            lh->addWidget(radio, 0, Qt::AlignTop);
            lh->addWidget(texto, 1);
            gv->addWidget(linha);
            botoes->addButton(radio, ii);
            // Runs before the group's signal is connected below, so presetting the stored answer
            // does not count as a new choice.
            radio->setChecked(marcado == QLatin1String(it.id));
        }
        const QString questaoId = QLatin1String(q.id);
        // Changing from one item to another toggles two buttons, the old one off and the new one
        // on. Only the second is used, when checkedButton() is already the new choice. The
        // question id is captured by value because the handler outlives this loop.
        connect(botoes, &QButtonGroup::idToggled, this, [this, questaoId, botoes](int, bool on) {
            if (!on)
                return;
            m_questionario.selecionaItem(questaoId,
                                         botoes->checkedButton()->property("item").toString());
            atualizaDescricao();
        });
        destaca(grupo, false);
        cv->addWidget(grupo);
        // m_grupos and m_botoes grow together in the order of the set's questions, so one 0-based
        // index addresses the same question in both.
        m_grupos << grupo;
        m_botoes << botoes;
    }
    cv->addStretch(1);
    scroll->setWidget(content);
    v->addWidget(scroll, 1);

    auto *dh = new QHBoxLayout;
    m_lblDescricao = new QLabel(QStringLiteral("Descrição"), this);
    m_lblDescricao->setObjectName("lblDescricao");
    m_descricao = new QLineEdit(this);
    m_descricao->setObjectName("edtDescValue");
    m_descricao->setMaxLength(kTamanhoDescricao);
    m_descricao->setText(questionario.descricao());
    m_lblDescricao->setBuddy(m_descricao);
    dh->addWidget(m_lblDescricao);
    dh->addWidget(m_descricao, 1);
    v->addLayout(dh);
    // Connected after the stored text is set, so filling the field does not write it back.
    connect(m_descricao, &QLineEdit::textChanged, this,
            [this](const QString &t) { m_questionario.setDescricao(t); });

    auto *bh = new QHBoxLayout;
    bh->addStretch(1);
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName("btnOK");
    ok->setDefault(true);
    auto *cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    cancelar->setObjectName("btnCancelar");
    bh->addWidget(ok);
    bh->addWidget(cancelar);
    v->addLayout(bh);
    connect(ok, &QPushButton::clicked, this, [this] { Confirma(); });
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);

    // The stored answers may already call for a description, so its visibility is settled once
    // before the first showing.
    atualizaDescricao();
    resize(c.largura, c.altura);
}

// `questao` is the position of the question in the set, not its id, while `item` is the item's id.
// An index out of range or an unknown id gives nullptr.
QRadioButton *TfrmComplem::opcao(int questao, const QString &item) const
{
    if (questao < 0 || questao >= m_botoes.size())
        return nullptr;
    for (QAbstractButton *b : m_botoes[questao]->buttons())
        if (b->property("item").toString() == item)
            return qobject_cast<QRadioButton *>(b);
    return nullptr;
}

// Only visibility changes. A description typed before the row was hidden stays in the field and in
// m_questionario, and shows again if a later choice asks for it.
void TfrmComplem::atualizaDescricao()
{
    const bool visivel = m_questionario.pedeDescricao();
    m_lblDescricao->setVisible(visivel);
    m_descricao->setVisible(visivel);
}

// The colour is taken from the dialog's own palette, not the group's, so turning the highlight off
// restores the normal colour whatever the group had before.
void TfrmComplem::destaca(QGroupBox *grupo, bool destacado)
{
    QPalette pal = grupo->palette();
    pal.setColor(QPalette::Window,
                 palette().color(destacado ? QPalette::ToolTipBase : QPalette::Button));
    grupo->setPalette(pal);
}

bool TfrmComplem::eventFilter(QObject *watched, QEvent *event)
{
    // Moving between two buttons of the same group sends a FocusOut and then a FocusIn, so the
    // group ends highlighted.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        if (auto *radio = qobject_cast<QRadioButton *>(watched)) {
            for (QGroupBox *g : m_grupos)
                if (g->isAncestorOf(radio))
                    destaca(g, event->type() == QEvent::FocusIn);
            // The chosen item stays in sight, caption included.
            if (event->type() == QEvent::FocusIn)
                m_scroll->ensureWidgetVisible(radio->parentWidget(), 0, 8);
        }
    } else if (event->type() == QEvent::MouseButtonRelease) {
        // A click on an item's caption chooses it, as on its button.
        if (auto *radio =
                qobject_cast<QRadioButton *>(watched->property("radio").value<QObject *>())) {
            // Checking the button fires the group's signal, so the answer is recorded by the same
            // handler as a direct click.
            radio->setChecked(true);
            radio->setFocus(Qt::MouseFocusReason);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Validation comes first, then saving, and accept() only after both succeed. A refused answer or a
// database error shows a message and leaves the dialog open with the answers intact.
bool TfrmComplem::Confirma()
{
    const QString problema = m_questionario.validaRespostas();
    if (!problema.isEmpty()) {
        CaixaErro(problema);
        // The description takes the focus only while it is shown, that is, when a choice asks for
        // it.
        if (m_descricao->isVisible())
            m_descricao->setFocus();
        return false;
    }
    TDmquestionario *dm = Dmquestionario();
    try {
        // Without a data module SaveData gets a null database.
        m_questionario.SaveData(dm ? &dm->DbQov : nullptr);
    } catch (const DbError &e) {
        CaixaErro(e.message());
        return false;
    }
    accept();
    return true;
}

void AbreQuestionarioComplementar(QWidget *parent, const QString &codigo)
{
    TDmquestionario *dm = Dmquestionario();
    if (!dm || !dm->QryCad->isOpen() || dm->QryCad->isEmpty())
        return;
    const QString cnae = TrimTexto(dm->QryCad->asString(QStringLiteral("CNAE")));
    const QVector<const ConjuntoComplementar *> aplicaveis =
        ConjuntosAplicaveis(cnae, dm->QryCad->asString(QStringLiteral("SERVICO1")));
    // Codes of all the applicable sets, handed to LoadData even when a single set is opened.
    QVector<int> codigos;
    for (const ConjuntoComplementar *c : aplicaveis)
        codigos << c->codigo;
    QVector<const ConjuntoComplementar *> abrir = aplicaveis;
    // The requested set narrows the list only if it applies. With sets 1 and 3 applicable, asking
    // for 3 opens just that one, while asking for 2 still opens both.
    if (const ConjuntoComplementar *pedido = ConjuntoComplementarDe(codigo))
        if (codigos.contains(pedido->codigo))
            abrir = {pedido};
    for (const ConjuntoComplementar *c : abrir) {
        // Declared before the dialog and therefore destroyed after it, as the dialog's reference
        // requires.
        TQuestionComplem questionario(*c, cnae, dm->QryCad->asString(QStringLiteral("ANOPESQ")),
                                      dm->QryCad->asString(QStringLiteral("EMPRESA")));
        try {
            questionario.LoadData(dm->DbQov, codigos);
        } catch (const DbError &e) {
            CaixaErro(e.message());
            // A load error ends the whole run, so the sets after this one are not shown.
            return;
        }
        TfrmComplem dialog(questionario, parent);
        // The result is not looked at: cancelling one set still goes on to the next.
        dialog.exec();
    }
}

} // namespace qov
