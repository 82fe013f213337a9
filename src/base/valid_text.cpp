/*
 * Tests a description against rule lines in list order and stops at the first whose match uses up
 * the whole text. validate prepares the text and starts at the first rule; validateNext resumes
 * after the last winner, so repeated calls find further winners until one answers false. Rules are
 * compiled when first reached and kept until the list changes.
 */
#include "base/valid_text.h"

#include "base/normalizer.h"

namespace qov
{

QString rulePattern(const QString &field)
{
    QString s = field;
    // The asterisk must be replaced first, because the replacement for the apostrophe contains an
    // asterisk that would otherwise be expanded again.
    s.replace(QLatin1Char('*'), QStringLiteral("[\\w]*"));
    s.replace(QLatin1Char('\''), QStringLiteral("[\\w]*"));
    while (s.contains(QStringLiteral("  ")))
        s.replace(QStringLiteral("  "), QStringLiteral(" "));
    QStringList words = s.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (QString &w : words)
        w = QStringLiteral("\\b") + w + QStringLiteral("\\b");
    return words.join(QLatin1Char(' '));
}

namespace
{

// The words of a rule pattern in the form the text is compared in: lower case,
// each word (the part before a wildcard) in its singular form, so that a rule
// written "manutencoes" covers "manutenção" and "manutenções" alike.
QString ruleWordsInSearchForm(const QString &field)
{
    QStringList words = field.toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (QString &w : words) {
        int stem = 0;
        while (stem < w.size() && w.at(stem) != QLatin1Char('*') && w.at(stem) != QLatin1Char('\''))
            ++stem;
        // Only the letters before the wildcard are put in the singular: "manut*" is split into
        // "manut" and "*", and the rest is added back unchanged.
        w = singularForm(w.left(stem)) + w.mid(stem);
    }
    return words.join(QLatin1Char(' '));
}

} // namespace

TCustomValidText::TCustomValidText() : m_parser(QLatin1Char(';'))
{
    m_regex.setPatternOptions(QRegularExpression::CaseInsensitiveOption |
                              QRegularExpression::MultilineOption |
                              QRegularExpression::DotMatchesEverythingOption);
}

bool TCustomValidText::validate(const QString &text)
{
    m_text = searchText(text);
    m_nextRule = 0;
    return validateNext();
}

const TCustomValidText::CompiledRule &TCustomValidText::compiled(int index)
{
    // Comparing with the list last compiled from catches any change to m_rules, so code that sets
    // it has no cache to clear.
    if (m_compiledFrom != m_rules) {
        m_compiled = QVector<CompiledRule>(m_rules.size());
        m_compiledFrom = m_rules;
    }
    CompiledRule &rule = m_compiled[index];
    if (!rule.read) {
        // Set before the early return, so that blank and comment lines are also read just once and
        // stay inactive.
        rule.read = true;
        const QString line = m_rules.at(index);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QStringLiteral("//")))
            return rule;
        m_parser.setLine(removeAccents(line));
        rule.regex = QRegularExpression(rulePattern(ruleWordsInSearchForm(m_parser.field(0))),
                                        m_regex.patternOptions());
        rule.active = rule.regex.isValid(); // a malformed rule line can never win
        rule.text1 = m_parser.field(1);
        rule.text2 = m_parser.field(2);
    }
    return rule;
}

bool TCustomValidText::validateNext()
{
    while (m_nextRule < m_rules.size()) {
        // The index moves on before the rule is tested, which is what lets the next call start
        // after a winner.
        const CompiledRule &rule = compiled(m_nextRule++);
        if (!rule.active)
            continue;
        const QRegularExpressionMatch match = rule.regex.match(m_text);
        if (!match.hasMatch())
            continue;
        const QString matched = match.captured(0);
        QString rest = m_text;
        const int at = rest.indexOf(matched);
        if (at >= 0)
            rest.remove(at, matched.size());
        // Anything left over defeats the rule: a match on "limpeza" in "limpeza predial" leaves
        // "predial", so the search goes on.
        if (!rest.trimmed().isEmpty())
            continue;
        m_ruleText1 = rule.text1;
        m_ruleText2 = rule.text2;
        if (m_onRuleMatched)
            m_onRuleMatched(m_ruleText1, m_ruleText2);
        if (m_onTextMatched)
            m_onTextMatched(matched, matched.size(), match.capturedStart(0) + 1);
        return true;
    }
    return false;
}

void TValidText::setRules(const QStringList &rules)
{
    m_rules = rules;
    // The text under test is kept, so validateNext would now try it against the new rules from the
    // first one.
    m_nextRule = 0;
}

} // namespace qov
