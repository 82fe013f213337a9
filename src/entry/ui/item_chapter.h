#pragma once
// A chapter window built from its item table: labels, item codes and entry
// fields laid out in rows and columns, each field bound to its dataset field
// and given its key rule; totals are read-only and skipped by Tab.
#include "entry/chapter_items.h"
#include "entry/ui/chapter_window.h"

#include <QHash>

class QLineEdit;

namespace qov
{

class BalloonHint;

class ItemChapterWindow : public ChapterWindow
{
    Q_OBJECT
public:
    explicit ItemChapterWindow(const ChapterDef &def, QWidget *parent = nullptr);

    const ChapterDef &definition() const { return m_def; }
    Query *dataset() const override { return m_def.savesOnClose ? m_dataset : nullptr; }
    QLineEdit *edit(const QString &variable) const;
    BalloonHint *balloon() const { return m_balloon; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void mostraBalao(QWidget *field, const ChapterHint &hint);
    QLineEdit *makeEdit(const ChapterItem &item, QWidget *parent);
    void placeHeaders();

    const ChapterDef &m_def;
    Query *m_dataset = nullptr;
    QHash<QString, QLineEdit *> m_edits; // variable (upper case) -> field
    BalloonHint *m_balloon = nullptr;
    QHash<QObject *, int> m_hintOf;    // field -> index of its hint
    QWidget *m_balloonField = nullptr; // the field the balloon points at
    // Column headers of a grid, kept above the scroll box.
    struct Header {
        QWidget *box;
        QWidget *code, *field; // the column's first item: the header spans them
    };
    QWidget *m_headerStrip = nullptr;
    QVector<Header> m_headers;
    QWidget *m_content = nullptr;
    bool m_followPending = false;
};

// The chapter window of a chapter code ("005" ... "015"), nullptr when the
// code has no item table.
ItemChapterWindow *createItemChapter(const QString &code, QWidget *parent = nullptr);

} // namespace qov
