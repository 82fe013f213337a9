#pragma once
// TMdiJust: the justifications topic - every justification and confirmation
// of the open company, the text of the selected one to edit (saved when
// another is selected), the message's help text, and the deletion of a
// justification. Its pending check keeps a blank justification from being
// left behind: topic changes, the critique and closing wait for it.
#include "base/ui/shell_features.h"
#include "entry/ui/chapter_window.h"

#include <functional>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qov
{

class TMdiJust : public ChapterWindow, public IJanelaJustificativa
{
    Q_OBJECT
public:
    explicit TMdiJust(QWidget *parent = nullptr);
    ~TMdiJust() override;

    // Told of the window that runs the pending check for the main window's
    // commands (nullptr when it closes).
    static void setRegistro(std::function<void(IJanelaJustificativa *)> registro);

    QTreeWidget *LvJust() const { return m_lista; }
    QLabel *lblJust() const { return m_lblJust; }
    QPlainTextEdit *memjus() const { return m_memjus; }
    QPlainTextEdit *MemDet() const { return m_memDet; }
    QPushButton *btnApagar() const { return m_apagar; }
    QString codigoAtual() const { return m_codigo; }
    bool pendente() const { return m_pendente; }

    void selecionaPrimeira();
    // "Apagar Justificativa".
    void ApagarJustificativa();

    // The pending check: saves the text being edited, then offers to delete
    // every blank justification; true when one is left (the focus is then
    // in its text and the caller must not go on).
    bool salvaEVerificaEmBranco() override;
    bool justificativaPendente() override { return salvaEVerificaEmBranco(); }
    void FormClose() override;

    static constexpr int kTamanhoJustificativa = 200;

private:
    struct Linha {
        QString codigo;
        QString justificativa;
        QString mensagem;
    };
    bool carregaLinhas();
    void preencheLista();
    bool salvaAtual();
    bool excluiJustificativa(const QString &codigo);
    void mostra(QTreeWidgetItem *item);
    void limpa();
    void selecionaItem(QTreeWidgetItem *item);
    QTreeWidgetItem *itemDoCodigo(const QString &codigo) const;
    void onCurrentItemChanged(QTreeWidgetItem *current, QTreeWidgetItem *previous);

    QTreeWidget *m_lista = nullptr;
    QLabel *m_lblJust = nullptr;
    QPlainTextEdit *m_memjus = nullptr;
    QPlainTextEdit *m_memDet = nullptr;
    QPushButton *m_apagar = nullptr;
    QVector<Linha> m_linhas;
    QString m_empresa;
    QString m_codigo;
    bool m_editado = false;
    bool m_pendente = false;
    QTreeWidgetItem *m_itemAtual = nullptr;
    bool m_ajustando = false;
};

} // namespace qov
