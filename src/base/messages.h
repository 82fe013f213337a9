#pragma once
// The program's message boxes behind one interface, so the core can report
// without widgets: the desktop program shows real boxes, `qov` prints, and
// tests record every text and answer from a script.
#include <QString>
#include <QStringList>
#include <QVector>

namespace qov {

enum class MessageKind { Aviso, Informacao, Confirmacao, Erro, Custom, Simples };

// Answers of the confirmation box and of MostraMensagem.
enum MessageResult { ResultOk = 1, ResultCancel = 2, ResultAbort = 3, ResultRetry = 4,
                     ResultYes = 6, ResultNo = 7, ResultCustom1 = 10, ResultCustom2 = 11,
                     ResultCustom3 = 12 };

class IMessages {
public:
    virtual ~IMessages() = default;
    virtual void aviso(const QString &text) = 0;
    virtual void informacao(const QString &text) = 0;
    // true for "Sim"
    virtual bool confirmacao(const QString &text) = 0;
    // The same question with "Não" as the default answer: asked before a
    // deletion, so that one Enter deletes nothing.
    virtual bool confirmacaoPadraoNao(const QString &text) { return confirmacao(text); }
    virtual void erro(const QString &text) = 0;
    // The configurable dialog: kind 1..4, button bit set; returns the button's result.
    virtual int mostraMensagem(const QString &heading, const QString &text, int kind,
                               int buttons) = 0;
    // The plain message dialog: the application title, no icon, OK.
    virtual void mensagem(const QString &text) { informacao(text); }
};

// The process-wide message sink; a console sink until the program installs its own.
IMessages &messages();
void setMessages(IMessages *sink);

inline void CaixaAviso(const QString &t) { messages().aviso(t); }
inline void CaixaInformacao(const QString &t) { messages().informacao(t); }
inline int CaixaConfirmacao(const QString &t) { return messages().confirmacao(t) ? ResultYes : ResultNo; }
// The confirmation box with "Não" focused and default.
inline int CaixaConfirmacaoNao(const QString &t)
{
    return messages().confirmacaoPadraoNao(t) ? ResultYes : ResultNo;
}
inline void CaixaErro(const QString &t) { messages().erro(t); }
inline void MensagemSimples(const QString &t) { messages().mensagem(t); }
inline int MostraMensagem(const QString &heading, const QString &text, int kind, int buttons)
{
    return messages().mostraMensagem(heading, text, kind, buttons);
}

// Prints each message on standard error as "Aviso!: text"; questions are answered
// with a fixed answer (the command line's options decide it).
class ConsoleMessages : public IMessages {
public:
    bool answerYes = false;
    int customAnswer = ResultNo;
    void aviso(const QString &text) override;
    void informacao(const QString &text) override;
    bool confirmacao(const QString &text) override;
    void erro(const QString &text) override;
    int mostraMensagem(const QString &heading, const QString &text, int kind, int buttons) override;
    void mensagem(const QString &text) override;
};

// Keeps every message shown and answers questions from a script (then from a default).
class RecordingMessages : public IMessages {
public:
    struct Entry {
        MessageKind kind;
        QString text;
        QString heading;
        int buttons = 0;
    };
    QVector<Entry> entries;
    QVector<int> scriptedAnswers; // consumed front to back
    int defaultAnswer = ResultYes;

    void aviso(const QString &text) override;
    void informacao(const QString &text) override;
    bool confirmacao(const QString &text) override;
    // Recorded as a confirmation whose buttons are Yes, No and No the default (0x400C).
    bool confirmacaoPadraoNao(const QString &text) override;
    void erro(const QString &text) override;
    int mostraMensagem(const QString &heading, const QString &text, int kind, int buttons) override;
    void mensagem(const QString &text) override;

    QStringList texts() const;
    QStringList texts(MessageKind kind) const;
    void clear() { entries.clear(); }

private:
    int nextAnswer();
};

// Installs a sink for the lifetime of the guard and puts the previous one back.
class ScopedMessages {
public:
    explicit ScopedMessages(IMessages *sink);
    ~ScopedMessages();
    ScopedMessages(const ScopedMessages &) = delete;
    ScopedMessages &operator=(const ScopedMessages &) = delete;

private:
    IMessages *m_previous;
};

IMessages *currentMessages();

} // namespace qov
