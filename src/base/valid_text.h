#pragma once
#include "base/parse_str.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

namespace qov
{

// The regular expression of a rule's word pattern: "*" and "'" stand for any
// run of word characters and every word must match as a whole word.
// "manut* equip*" -> "\bmanut[\w]*\b \bequip[\w]*\b".
QString rulePattern(const QString &field);

// Checks a free-text description against a list of rules, one per line:
// "pattern ; text 1 ; text 2". Blank lines and lines starting with "//" are
// skipped. A rule wins when its pattern, searched in the normalised text,
// covers the whole text; its texts then go to the callbacks. Text and pattern
// words are compared in their singular form (searchText), plurals alike.
class TCustomValidText
{
public:
    // Receives texts 1 and 2 of the winning rule.
    using RuleMatched = std::function<void(const QString &text1, const QString &text2)>;
    // Receives the matched part of the normalised text, its length and its
    // 1-based position.
    using TextMatched = std::function<void(const QString &match, int length, int position)>;

    static QString version() { return QStringLiteral("1.3"); }

    TCustomValidText();
    virtual ~TCustomValidText() = default;

protected:
    // Normalises the text and checks it from the first rule on.
    bool validate(const QString &text);
    // Goes on from the rule after the last winner, on the same text.
    bool validateNext();

    QStringList m_rules;
    TParseStr m_parser;
    QRegularExpression m_regex;
    QString m_text;      // the normalised text under test
    int m_nextRule = 0;  // index of the next rule line to try
    QString m_ruleText1; // texts of the rule that won last
    QString m_ruleText2;
    RuleMatched m_onRuleMatched;
    TextMatched m_onTextMatched;

private:
    // Each rule line split and its pattern compiled once, on first use.
    struct CompiledRule {
        bool read = false;
        bool active = false; // not blank, no comment, a valid pattern
        QRegularExpression regex;
        QString text1, text2;
    };
    const CompiledRule &compiled(int index);
    QVector<CompiledRule> m_compiled;
    QStringList m_compiledFrom;
};

class TValidText : public TCustomValidText
{
public:
    using TCustomValidText::validate;
    using TCustomValidText::validateNext;

    const QStringList &rules() const { return m_rules; }
    void setRules(const QStringList &rules);
    void setOnRuleMatched(RuleMatched handler) { m_onRuleMatched = std::move(handler); }
    void setOnTextMatched(TextMatched handler) { m_onTextMatched = std::move(handler); }

    QString text() const { return m_text; }
    QString ruleText1() const { return m_ruleText1; }
    QString ruleText2() const { return m_ruleText2; }
};

} // namespace qov
