/*
 * Routes user messages to a replaceable sink. messages() yields the installed sink or, when there
 * is none, a console object that writes to stderr and answers questions from preset fields.
 * RecordingMessages instead stores each message and answers from a script, which lets a caller
 * inspect what was shown.
 */
#include "base/messages.h"

#include <cstdio>

namespace qov {

namespace {
ConsoleMessages g_console;
IMessages *g_sink = nullptr;

void printLine(const char *title, const QString &text)
{
    std::fprintf(stderr, "%s: %s\n", title, text.toUtf8().constData());
    std::fflush(stderr);
}
} // namespace

IMessages &messages() { return g_sink ? *g_sink : g_console; }
// Unlike messages(), this may return null, which tells that no sink is installed.
IMessages *currentMessages() { return g_sink; }
void setMessages(IMessages *sink) { g_sink = sink; }

void ConsoleMessages::aviso(const QString &text) { printLine("Aviso!", text); }
void ConsoleMessages::informacao(const QString &text) { printLine("Informação!", text); }
bool ConsoleMessages::confirmacao(const QString &text)
{
    printLine("Confirmação!", text);
    return answerYes;
}
void ConsoleMessages::erro(const QString &text) { printLine("Erro!", text); }
int ConsoleMessages::mostraMensagem(const QString &heading, const QString &text, int, int)
{
    // The temporary UTF-8 buffer lives until the end of this full expression, so the pointer stays
    // valid during the call.
    printLine(heading.toUtf8().constData(), text);
    return customAnswer;
}

void ConsoleMessages::mensagem(const QString &text) { printLine("QovInf24", text); }

int RecordingMessages::nextAnswer()
{
    // Scripted answers are consumed in order, one per question; once they run out, defaultAnswer
    // serves for the rest.
    if (scriptedAnswers.isEmpty())
        return defaultAnswer;
    return scriptedAnswers.takeFirst();
}

void RecordingMessages::aviso(const QString &text) { entries.append({MessageKind::Aviso, text, {}, 0}); }
void RecordingMessages::informacao(const QString &text)
{
    entries.append({MessageKind::Informacao, text, {}, 0});
}
bool RecordingMessages::confirmacao(const QString &text)
{
    entries.append({MessageKind::Confirmacao, text, {}, 0});
    // Any answer other than ResultYes counts as a no.
    return nextAnswer() == ResultYes;
}
bool RecordingMessages::confirmacaoPadraoNao(const QString &text)
{
    // The kind is the same as for confirmacao(); the non-zero buttons value is what tells the two
    // apart in the entries.
    entries.append({MessageKind::Confirmacao, text, {}, 0x400C});
    return nextAnswer() == ResultYes;
}
void RecordingMessages::erro(const QString &text) { entries.append({MessageKind::Erro, text, {}, 0}); }
int RecordingMessages::mostraMensagem(const QString &heading, const QString &text, int, int buttons)
{
    entries.append({MessageKind::Custom, text, heading, buttons});
    return nextAnswer();
}

void RecordingMessages::mensagem(const QString &text)
{
    entries.append({MessageKind::Simples, text, {}, 0});
}

QStringList RecordingMessages::texts() const
{
    QStringList out;
    for (const auto &e : entries)
        out << e.text;
    return out;
}

QStringList RecordingMessages::texts(MessageKind kind) const
{
    QStringList out;
    for (const auto &e : entries)
        if (e.kind == kind)
            out << e.text;
    return out;
}

// The old sink is saved before it is replaced, so scopes can nest as long as they end in reverse
// order. The sink is not owned and must outlive the scope.
ScopedMessages::ScopedMessages(IMessages *sink) : m_previous(g_sink) { g_sink = sink; }
ScopedMessages::~ScopedMessages() { g_sink = m_previous; }

} // namespace qov
