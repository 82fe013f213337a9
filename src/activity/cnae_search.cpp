#include "activity/cnae_search.h"

#include "base/normalizer.h"
#include "base/similarity.h"
#include "data/cp1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>

namespace qov
{

QString MissingDataFile::message() const
{
    return QStringLiteral("Arquivo inexistente: \r\n") + QDir::toNativeSeparators(m_path);
}

QString searchDataFile(const QString &dataFolder, const QString &name)
{
    return QDir(dataFolder).filePath(name);
}

QStringList readDataFileLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw MissingDataFile(path);
    QStringList lines = fromCp1252(f.readAll()).split(QLatin1Char('\n'));
    for (QString &l : lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

namespace
{

QString descriptionKey(const QString &text)
{
    return removeAccents(text.trimmed()).toLower();
}

} // namespace

CnaeList CnaeList::fromLines(const QStringList &lines)
{
    CnaeList list;
    list.m_records.reserve(lines.size());
    for (const QString &line : lines) {
        if (line.trimmed().isEmpty())
            continue;
        CnaeRecord r;
        r.idCnae = line.left(6);
        r.descCnae = line.mid(7).trimmed();
        r.plainId = removeAccents(r.idCnae);
        r.plainDesc = removeAccents(r.descCnae);
        list.m_records.append(r);
    }
    // The first of equal descriptions wins.
    for (int i = int(list.m_records.size()) - 1; i >= 0; --i)
        list.m_byDescription.insert(descriptionKey(list.m_records[i].descCnae), i);
    return list;
}

int CnaeList::findDescription(const QString &description) const
{
    return m_byDescription.value(descriptionKey(description), -1);
}

namespace
{

QMutex s_cacheMutex;
int s_loads = 0;

template <class T, class Make>
std::shared_ptr<const T> cached(QHash<QString, std::shared_ptr<const T>> &cache,
                                const QString &path, Make make)
{
    QMutexLocker lock(&s_cacheMutex);
    const QString key = QFileInfo(path).absoluteFilePath();
    if (auto found = cache.value(key))
        return found;
    auto made = std::make_shared<const T>(make(readDataFileLines(path)));
    ++s_loads;
    cache.insert(key, made);
    return made;
}

} // namespace

std::shared_ptr<const CnaeList> sharedCnaeList(const QString &dataFolder)
{
    static QHash<QString, std::shared_ptr<const CnaeList>> cache;
    return cached(cache, searchDataFile(dataFolder, QStringLiteral("SrcCNAE.dat")),
                  [](const QStringList &lines) { return CnaeList::fromLines(lines); });
}

std::shared_ptr<const QStringList> sharedSynonyms(const QString &dataFolder)
{
    static QHash<QString, std::shared_ptr<const QStringList>> cache;
    return cached(cache, searchDataFile(dataFolder, QStringLiteral("SrcSIN.dat")),
                  [](const QStringList &lines) {
                      // Normalised as the search words are, so a word finds its group.
                      QStringList groups;
                      for (const QString &l : lines) {
                          const QString n = normalizeText(l);
                          if (!n.isEmpty())
                              groups << n;
                      }
                      return groups;
                  });
}

int cnaeListLoads()
{
    QMutexLocker lock(&s_cacheMutex);
    return s_loads;
}

QString searchModeName(SearchMode mode)
{
    switch (mode) {
    case SearchMode::InicioPalavra:
        return QStringLiteral("Inicio da palavra");
    case SearchMode::PalavraCompleta:
        return QStringLiteral("Palavra Completa");
    case SearchMode::FimPalavra:
        return QStringLiteral("Fim da Palavra");
    case SearchMode::QualquerLugar:
        break;
    }
    return QStringLiteral("Qualquer lugar");
}

QString searchFieldName(SearchField field)
{
    return field == SearchField::Code ? QStringLiteral("Código CNAE")
                                      : QStringLiteral("Descrição CNAE");
}

QVector<QRegularExpression> searchPatterns(const QString &text, SearchField field, SearchMode mode,
                                           const QStringList *synonyms)
{
    const QString normal = normalizeText(text);
    QStringList patterns;
    if (field == SearchField::Code) {
        if (!normal.isEmpty())
            patterns = (QLatin1Char('^') + normal).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    } else {
        QString prefix, suffix;
        switch (mode) {
        case SearchMode::InicioPalavra:
            prefix = QStringLiteral("\\b");
            suffix = QStringLiteral("[\\w]*");
            break;
        case SearchMode::PalavraCompleta:
            prefix = suffix = QStringLiteral("\\b");
            break;
        case SearchMode::FimPalavra:
            prefix = QStringLiteral("[\\w]*");
            suffix = QStringLiteral("\\b");
            break;
        case SearchMode::QualquerLugar:
            break;
        }
        for (const QString &word : normal.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            QString pattern;
            if (synonyms)
                for (const QString &group : *synonyms) {
                    const QStringList words = group.split(QLatin1Char(' '));
                    if (words.contains(word)) {
                        pattern = QStringLiteral("\\b(") + words.join(QLatin1Char('|')) +
                                  QStringLiteral(")\\b");
                        break;
                    }
                }
            if (pattern.isEmpty())
                pattern = prefix + word.toLower() + suffix;
            patterns << pattern;
        }
    }
    QVector<QRegularExpression> compiled;
    compiled.reserve(patterns.size());
    for (const QString &p : patterns) {
        QRegularExpression re(p, QRegularExpression::CaseInsensitiveOption);
        re.optimize();
        compiled << re;
    }
    return compiled;
}

QVector<int> filterCnaeList(const CnaeList &list, const QVector<QRegularExpression> &patterns,
                            SearchField field)
{
    QVector<int> out;
    const int n = list.size();
    out.reserve(patterns.isEmpty() ? n : 64);
    for (int i = 0; i < n; ++i) {
        const CnaeRecord &r = list.at(i);
        const QString &value = field == SearchField::Code ? r.plainId : r.plainDesc;
        bool all = true;
        for (const QRegularExpression &re : patterns)
            if (!re.match(value).hasMatch()) {
                all = false;
                break;
            }
        if (all)
            out << i;
    }
    return out;
}

CnaeSearch::CnaeSearch(std::shared_ptr<const CnaeList> list,
                       std::shared_ptr<const QStringList> synonyms)
    : m_list(list ? std::move(list) : std::make_shared<const CnaeList>()),
      m_synonyms(std::move(synonyms))
{
}

void CnaeSearch::setMode(SearchMode mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    m_repeatIdle = false;
}

void CnaeSearch::setField(SearchField field)
{
    m_field = field;
}

bool CnaeSearch::search(const QString &text)
{
    if (m_repeatIdle && text == m_lastManual)
        return false;
    const bool first = m_first;
    const QStringList *synonyms =
        first && m_field == SearchField::Description && m_synonyms ? m_synonyms.get() : nullptr;
    m_results = filterCnaeList(*m_list, searchPatterns(text, m_field, m_mode, synonyms), m_field);
    m_first = false;
    if (!first) {
        m_lastManual = text;
        m_repeatIdle = true;
    }
    return true;
}

const CnaeRecord *CnaeSearch::result(int row) const
{
    if (row < 0 || row >= m_results.size())
        return nullptr;
    return &m_list->at(m_results.at(row));
}

namespace
{
QString &instrucaoAtual()
{
    static QString text = defaultCnaeInstruction();
    return text;
}
} // namespace

QString defaultCnaeInstruction()
{
    return QStringLiteral(
        "<p>Descrever a atividade da empresa de forma mais detalhada possível. Evitando "
        "termos genéricos como por ex: serviços, prestação de serviços, manutenção, outros "
        "serviços prestados as empresas, assessoria, locação de equipamentos, transporte, "
        "informática, representação comercial, telecomunicação....</p>"
        "<p><b>A descrição deve possibilitar a identificação mais precisa da atividade que a "
        "empresa desenvolve.</b></p>");
}

void TPesqCNAE::setInstrucao(const QString &html)
{
    instrucaoAtual() = html;
}

QString TPesqCNAE::instrucao()
{
    return instrucaoAtual();
}

TPesqCNAE::TPesqCNAE(const QString &dataFolder)
{
    m_validator.setRules(
        readDataFileLines(searchDataFile(dataFolder, QStringLiteral("SrcReg.dat"))));
    m_validator.setOnRuleMatched([this](const QString &, const QString &) { m_pesquisa = true; });
    m_list = sharedCnaeList(dataFolder);
    try {
        m_synonyms = sharedSynonyms(dataFolder);
    } catch (const MissingDataFile &e) {
        m_synonymsProblem = e.message();
    }
}

bool TPesqCNAE::needsSearch(const QString &description)
{
    m_pesquisa = false;
    m_validator.validate(description);
    return m_pesquisa;
}

TPesqCNAE::Check TPesqCNAE::check(const QString &description)
{
    Check c;
    c.needsSearch = needsSearch(description);
    if (!c.needsSearch)
        return c;
    c.ruleText1 = m_validator.ruleText1();
    c.ruleText2 = m_validator.ruleText2();
    CnaeSearch search(m_list, m_synonyms);
    search.setMode(SearchMode::QualquerLugar);
    search.search(description);
    c.candidates = search.results();
    if (const CnaeRecord *best = search.result(0))
        c.bestScore = similarity(best->descCnae, description);
    return c;
}

int TPesqCNAE::validate(const QString &description, const Dialog &dialog)
{
    if (!needsSearch(description))
        return SemPesquisa;
    CnaeSearch search(m_list, m_synonyms);
    search.setMode(SearchMode::QualquerLugar);
    search.search(description);
    if (const CnaeRecord *best = search.result(0))
        if (similarity(best->descCnae, description) >= kAceitaSemPerguntar)
            return SemPesquisa;
    int row = -1;
    const int result = dialog ? dialog(search, description, &row) : int(Cancelada);
    if (result == Escolhida) {
        const CnaeRecord *chosen = search.result(row);
        if (!chosen)
            return Cancelada; // OK without a row cannot choose anything
        m_descricao = chosen->descCnae;
        m_cnae = chosen->idCnae.left(4);
        m_dv = chosen->idCnae.right(1);
        return Escolhida;
    }
    return Cancelada;
}

} // namespace qov
