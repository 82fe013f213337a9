#pragma once
// The base of every chapter shown in the questionnaire window: a pale green
// panel with a title bar and a scroll box holding the items. A chapter lives
// only while its topic is selected; closing it saves its dataset.
#include <QWidget>

class QScrollArea;
class QVBoxLayout;

namespace qov
{

class FieldBinder;
class Query;

class ChapterWindow : public QWidget
{
    Q_OBJECT
public:
    // `className` names the window's kind ("TmdiEmp005"); `code` is its
    // chapter code ("005"), empty for windows without data fields.
    ChapterWindow(const QString &className, const QString &code, QWidget *parent = nullptr);
    ~ChapterWindow() override;

    QString className() const { return m_className; }
    QString chapterCode() const { return m_code; }
    QString formCaption() const { return windowTitle(); }

    // The dataset saved when the chapter closes (none: nothing of its own).
    virtual Query *dataset() const { return nullptr; }
    // Saves the dataset with GravaDataSet and stops following it.
    virtual void FormClose();
    // A chapter that still waits for a justification text refuses to be left.
    virtual bool justificativaPendente() { return false; }

    // The entry field of that name (compared without case), nullptr if none.
    virtual QWidget *campo(const QString &name) const;
    QScrollArea *scrollBox() const { return m_scrollBox; }

    static QColor chapterColour();

protected:
    // Builds the title bar and the scroll box; answers the scroll box's content.
    QWidget *buildFrame(const QStringList &title, const QStringList &notes,
                        const QString &scrollName = QStringLiteral("ScrollBox"));
    bool eventFilter(QObject *watched, QEvent *event) override;

    FieldBinder *m_binder = nullptr;
    QScrollArea *m_scrollBox = nullptr;
    QVBoxLayout *m_layout = nullptr;

private:
    QString m_className;
    QString m_code;
    bool m_closed = false;
};

// The instructions panel of the three group topics.
class TFPainel : public ChapterWindow
{
    Q_OBJECT
public:
    explicit TFPainel(QWidget *parent = nullptr);
};

// Stands for a chapter that this version does not offer yet.
class PlaceholderChapter : public ChapterWindow
{
    Q_OBJECT
public:
    PlaceholderChapter(const QString &caption, const QString &code, QWidget *parent = nullptr);
};

} // namespace qov
