#pragma once
// The questionnaire window of the open company: the topic outline, the
// chapter area with exactly one live chapter, the heading with CNPJ and
// name, and the error navigation that leads from a message of the error list
// to its fields (error bar with previous / next / justify / confirm).
#include "base/ui/shell_features.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;

namespace qov
{

class ChapterWindow;
class IMainWindowHost;

class TmForm : public QWidget, public IJanelaQuestionario
{
    Q_OBJECT
public:
    explicit TmForm(IMainWindowHost &host, QWidget *parent = nullptr);
    ~TmForm() override;

    // The open questionnaire window (mForm), nullptr when none.
    static TmForm *instance();

    // How a new questionnaire window is put on screen; the main window sets
    // it to place the window in its MDI area. Without one it is shown maximised.
    static void setPresenter(std::function<void(TmForm *)> presenter);
    static void present(TmForm *form);

    // Chapters that other parts of the program provide (registration,
    // activity, observations, justifications): topic index -> factory.
    using ChapterFactory = std::function<ChapterWindow *(TmForm &)>;
    static void registerChapter(int topic, ChapterFactory factory);
    // The justification dialog for a code; without one "Justifique" stays disabled.
    static void setJustificationDialog(std::function<void(const QString &code)> dialog);

    IMainWindowHost &host() const { return m_host; }

    // Heading: the 14-digit CNPJ (shown formatted) and the company name.
    void setCabecalho(const QString &cnpj14, const QString &razao);
    QString cnpjMostrado() const;
    QString razaoMostrada() const;

    QTreeWidget *outline() const { return m_outline; }
    int topicoSelecionado() const override; // 1-based, 0 when none
    // Opens the topic selected in the outline (saving the chapter being left).
    void Outline1Click();
    // Selects a topic in the outline, opening it when it is another one; 0
    // selects none.
    void selecionaTopico(int topico) override;
    // Opens a topic: re-opens it when it is the selected one, else selects it.
    void abreTopico(int topico);

    // What the main window asks of the questionnaire window.
    QWidget *janela() override;
    void reabreTopicoAtual() override;
    void habilitaOutline() override;
    bool fechaQuestionario() override;
    bool cadastroSedeAberto() const override;

    ChapterWindow *FormAtual() const { return m_formAtual; }
    QWidget *BarraErro() const { return m_barraErro; }
    QPushButton *BtnAnterior() const { return m_btnAnterior; }
    QPushButton *BtnProximo() const { return m_btnProximo; }
    QPushButton *BtnJustifique() const { return m_btnJustifique; }
    QPushButton *BtnConfirma() const { return m_btnConfirma; }

    // Focuses the error-focus field CampoFoco in `window`.
    void FocaErro(ChapterWindow *window);
    void spAntClick();
    void spProxClick();
    void spJustClick();
    void spConfClick();

    // The close sequence: critique, error mark, saves, command states. Answers
    // false when the window stays open (a justification is still blank).
    bool fecha();

    // Lock from the main window while an operation is pending.
    void setOutlineLocked(bool locked);

signals:
    void fechado();

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow();
    void DevolveControles(ChapterWindow *window);
    void AdotaControles(ChapterWindow *window);
    void CriaComponente();
    void removeBarraErro();
    void selectOutlineItem(int topico, bool opening);
    void navega(int direction);
    ChapterWindow *criaCapitulo(int topico);

    IMainWindowHost &m_host;
    QLabel *m_lblCnpj = nullptr;
    QLabel *m_lblRazao = nullptr;
    QTreeWidget *m_outline = nullptr;
    QWidget *m_panel3 = nullptr;
    QVBoxLayout *m_panel3Layout = nullptr;
    QSplitter *m_splitter = nullptr;
    QVector<QTreeWidgetItem *> m_items; // by topic index - 1
    ChapterWindow *m_formAtual = nullptr;
    QWidget *m_barraErro = nullptr;
    QPushButton *m_btnAnterior = nullptr;
    QPushButton *m_btnProximo = nullptr;
    QPushButton *m_btnJustifique = nullptr;
    QPushButton *m_btnConfirma = nullptr;
    // An error's field that cannot take the focus (a total) is framed instead.
    void marcaCampo(QWidget *field);
    void desmarcaCampo();
    QPointer<QWidget> m_campoMarcado;
    QString m_estiloCampoMarcado;
    QString m_cnpj;
    bool m_shown = false;
    bool m_closing = false;
    bool m_selecting = false;
};

} // namespace qov
