/*
 * Tests an address against a set of independent rules and gathers the problems in one text instead
 * of stopping at the first. A blank address gets the blank message alone, since the other rules
 * run only in the else branch.
 */
#include "base/email_check.h"

namespace qov
{

namespace
{
const QString kValidCharacters =
    QStringLiteral("qwertypoiuasdfglkjhzxcvmnbQWERTPOIUYASDFGLKJHZXCVMNB1234567890_-");
}

bool checkEmail(const QString &address, QString *report)
{
    const QString s = address.toLower();
    QString text = QStringLiteral("Erros encontrados: ");
    bool ok = true;
    // Text and result change together here, so no problem can be reported while the answer stays
    // true.
    auto add = [&](const QString &problem) {
        text += problem;
        ok = false;
    };

    if (s.trimmed().isEmpty()) {
        add(QStringLiteral("\r\n - o e-mail está em branco."));
    } else {
        const int at = s.indexOf(QLatin1Char('@')); // -1 when absent
        const int lastDot = s.lastIndexOf(QLatin1Char('.'));
        if (at < 0)
            add(QStringLiteral(" - não contém o símbolo @ obrigatório."));
        if (at == 0)
            add(QStringLiteral(" - não contém caracteres antes do @."));
        if (s.contains(QLatin1Char(' ')))
            add(QStringLiteral(" - não pode conter espaços no e-mail."));
        // Runs per character, so a repeated bad character is reported each time; a space gets this
        // message as well as the one above.
        for (const QChar c : s) {
            if (c != QLatin1Char('@') && c != QLatin1Char('.') && !kValidCharacters.contains(c))
                add(QStringLiteral(" - não pode conter caracteres inválidos \"") + c +
                    QStringLiteral("\"."));
        }
        if (s.count(QLatin1Char('@')) > 1)
            add(QStringLiteral(" - não pode conter mais de um símbolo \"@\"."));
        // Positions counted from 1, 0 for "absent", as the rule is stated.
        if (lastDot + 1 < at + 1)
            add(QStringLiteral(" - não possui o símbolo \".\" após o \"@\""));
        if (s.size() - (lastDot + 1) < 2)
            add(QStringLiteral(" - deve possuir no mínimo 2 caracteres após o último ponto."));
        if (s.contains(QStringLiteral(".@")) || s.contains(QStringLiteral("@.")))
            add(QStringLiteral(" - não pode conter pontos próximos ao \"@\"."));
        if (s.contains(QStringLiteral("..")))
            add(QStringLiteral(" - não pode conter pontos seguidos. Ex: \"..\""));
        if (s.startsWith(QLatin1Char('.')))
            add(QStringLiteral(" - não pode iniciar com pontos."));
        // Looks for a mistyped ".br" at the end: "x.b" and ".bz" are reported, ".br" passes.
        const QString last3 = s.right(3);
        if (last3.contains(QStringLiteral(".b")) && last3 != QStringLiteral(".br"))
            add(QStringLiteral(
                " - se deseja utilizar o domínio \".br\", verifique se está correto."));
    }
    // A valid address still leaves the bare prefix in the report, so callers must test the
    // returned bool.
    if (report)
        *report = text;
    return ok;
}

} // namespace qov
