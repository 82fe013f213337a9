/*
 * Checks a text against an ordered list of rule lines, each holding a pattern and two result
 * texts. A rule wins when its pattern covers the whole text apart from surrounding blanks. The
 * rule position is kept between calls, so after validate has found a winner, validateNext can look
 * for further ones.
 */
#include "entry/valid_text.h"

#include "entry/normalizer.h"

namespace qov
{

// For example, casa* azul becomes \bcasa[\w]*\b \bazul\b. Other characters are not escaped, so
// regex syntax in a rule stays active.
QString rulePattern(const QString &field)
{
    QString s = field;
    s.replace(QLatin1Char('*'), QStringLiteral("[\\w]*"));
    s.replace(QLatin1Char('\''), QStringLiteral("[\\w]*"));
    while (s.contains(QStringLiteral("  ")))
        s.replace(QStringLiteral("  "), QStringLiteral(" "));
    QStringList words = s.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (QString &w : words)
        w = QStringLiteral("\\b") + w + QStringLiteral("\\b");
    return words.join(QLatin1Char(' '));
}

TCustomValidText::TCustomValidText() : m_parser(QLatin1Char(';'))
{
    m_regex.setPatternOptions(QRegularExpression::CaseInsensitiveOption |
                              QRegularExpression::MultilineOption |
                              QRegularExpression::DotMatchesEverythingOption);
}

bool TCustomValidText::validate(const QString &text)
{
    m_text = normalizeText(text);
    m_nextRule = 0;
    return validateNext();
}

bool TCustomValidText::validateNext()
{
    while (m_nextRule < m_rules.size()) {
        // Moves on before the test, so the next call resumes after a winner.
        const QString line = m_rules.at(m_nextRule++);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QStringLiteral("//")))
            continue;
        // Accents go before the split, so the result texts lose theirs too.
        m_parser.setLine(removeAccents(line));
        m_regex.setPattern(rulePattern(m_parser.field(0)));
        if (!m_regex.isValid())
            continue; // a malformed rule line can never win
        const QRegularExpressionMatch match = m_regex.match(m_text);
        if (!match.hasMatch())
            continue;
        const QString matched = match.captured(0);
        QString rest = m_text;
        const int at = rest.indexOf(matched);
        if (at >= 0)
            rest.remove(at, matched.size());
        // For the text casas azuis, casa* matches just casas; azuis remains and the rule is
        // skipped.
        if (!rest.trimmed().isEmpty())
            continue;
        m_ruleText1 = m_parser.field(1);
        m_ruleText2 = m_parser.field(2);
        if (m_onRuleMatched)
            m_onRuleMatched(m_ruleText1, m_ruleText2);
        // The position is passed 1-based.
        if (m_onTextMatched)
            m_onTextMatched(matched, matched.size(), match.capturedStart(0) + 1);
        return true;
    }
    return false;
}

void TValidText::setRules(const QStringList &rules)
{
    m_rules = rules;
    m_nextRule = 0;
}

} // namespace qov
