#pragma once
// The chapter-selection window "Impressão" and the printing of the
// questionnaire and of the error report from the main window's commands.
#include <QDialog>
#include <QVector>
#include <functional>

class QCheckBox;
class QGroupBox;
class QPrinter;

namespace qov
{

struct ShellFeatures;

// Base of the selection windows: caption "Impressão", fixed size, centred;
// "Imprimir todos os capítulos" and the chapter boxes exclude each other.
class TFrmPrintCapPai : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmPrintCapPai(QWidget *parent = nullptr);
    QCheckBox *chkTodos() const { return m_todos; }
    const QVector<QCheckBox *> &caixas() const { return m_caixas; }

protected:
    // Registers a chapter box (clicking it re-evaluates "all").
    void registraCaixa(QCheckBox *caixa);
    QCheckBox *m_todos = nullptr;

private:
    QVector<QCheckBox *> m_caixas;
};

class TFrmPrintCapQov : public TFrmPrintCapPai
{
    Q_OBJECT
public:
    // `empresa` empty: the blank questionnaire. `printer` null: no printer is
    // installed; the preview then saves a PDF file.
    TFrmPrintCapQov(QWidget *parent, const QString &empresa, int copias, QPrinter *printer);
    ~TFrmPrintCapQov() override;

    // The selection mask of the boxes (0x1 for "Imprimir todos os capítulos").
    quint32 mascara() const;
    QCheckBox *caixa(const QString &codigo) const;
    QGroupBox *grupo(int i) const { return m_grupos.value(i); }

    // Shows one copy's document and waits until it is closed; replaceable
    // (tests). `pinta` draws the document on the printer it is given.
    std::function<void(QPrinter *, const std::function<void(QPrinter *)> &pinta)> visualiza;

    // "OK": each copy previewed as one document, then the window closes.
    void confirma();

private:
    QString m_empresa;
    int m_copias;
    QPrinter *m_printer;
    std::unique_ptr<QPrinter> m_pdfPrinter;
    QVector<QGroupBox *> m_grupos;
};

// The error report of a company with the captions of the main window's error
// list: printed `copias` times on `printer`, or, with no printer, previewed
// (from where it can be saved as PDF).
void ImprimeErros(QWidget *parent, const QString &empresa, int copias, QPrinter *printer);

// Plugs the print commands into the main window.
void installReportFeatures(ShellFeatures &features);

} // namespace qov
