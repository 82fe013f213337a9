#pragma once
// The list of critique messages of the last run: items with caption, image
// and sequence number, kept sorted by caption. The main window shows a view of it.
#include <QObject>
#include <QString>
#include <QVector>

namespace qov {

enum ErrorImage { ImageErro = 19, ImageConfirma = 21, ImageJustifica = 18, ImageNenhumErro = 23 };

struct ErrorItem {
    QString caption;
    int image = ImageErro;
    int data = 0; // sequence number in the run: the item's line in TCamposFocus
};

class ErrorList : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Inserts keeping the list sorted by caption (after equal captions).
    void add(const QString &caption, int image, int data);
    void clear();
    int count() const { return m_items.size(); }
    const ErrorItem &item(int i) const { return m_items[i]; }
    const QVector<ErrorItem> &items() const { return m_items; }
    QStringList captions() const;

signals:
    void changed();

private:
    QVector<ErrorItem> m_items;
};

} // namespace qov
