#pragma once
// TmdiObs: the observations topic - the respondent's remarks and suggestions
// in two memos of the regional row, and the closing thanks.
#include "entry/ui/chapter_window.h"

class QPlainTextEdit;

namespace qov
{

class TmdiObs : public ChapterWindow
{
    Q_OBJECT
public:
    explicit TmdiObs(QWidget *parent = nullptr);

    Query *dataset() const override { return m_dataset; }

    QPlainTextEdit *OBSGERAL() const { return m_obsGeral; }
    QPlainTextEdit *SUGESTAO() const { return m_sugestao; }

    // Most characters each memo takes.
    static constexpr int kTamanhoMemo = 500;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPlainTextEdit *criaMemo(const QString &campo, QWidget *parent);
    void mostraCampo(QPlainTextEdit *memo);

    Query *m_dataset = nullptr;
    QPlainTextEdit *m_obsGeral = nullptr;
    QPlainTextEdit *m_sugestao = nullptr;
    bool m_escrevendo = false;
};

} // namespace qov
