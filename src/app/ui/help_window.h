#pragma once
// The program's help window: the guide's HTML help file with its table of
// contents, a search field, back and forward, and the links between
// sections; the printable version (help.pdf) opens in the desktop's viewer.
#include <QWidget>

#include "base/help_topics.h"

class QLabel;
class QLineEdit;
class QTextBrowser;
class QTreeWidget;
class QTreeWidgetItem;
class QUrl;

namespace qov
{

class TFrmAjuda : public QWidget
{
    Q_OBJECT
public:
    explicit TFrmAjuda(QWidget *parent = nullptr);

    // Shows the section `anchor` of the help file at `path` (its beginning
    // for an empty anchor), reading the file when it is another one. A file
    // that cannot be read or a section it lacks is reported in a message box,
    // and the answer is false.
    bool mostra(const QString &path, const QString &anchor);
    // The section last opened (by F1, a link, the contents or the history).
    QString secaoAtual() const { return m_secao; }
    // Finds the next occurrence of the search field's text, from the top
    // again after the last one; false when the text is nowhere.
    bool procura();

    QTextBrowser *navegador() const { return m_navegador; }
    QTreeWidget *sumario() const { return m_sumario; }
    QLineEdit *campoBusca() const { return m_busca; }
    QLabel *situacao() const { return m_situacao; }

private:
    void montaSumario();
    void linkClicado(const QUrl &url);
    void origemMudou(const QUrl &url);

    help::HelpFile m_arquivo;
    QString m_secao;
    QTextBrowser *m_navegador = nullptr;
    QTreeWidget *m_sumario = nullptr;
    QLineEdit *m_busca = nullptr;
    QLabel *m_situacao = nullptr;
};

} // namespace qov
