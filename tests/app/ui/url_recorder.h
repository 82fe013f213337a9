#pragma once
#include <QList>
#include <QObject>
#include <QUrl>

namespace qov::test
{

// Receives the addresses the program asks the desktop to open
// (QDesktopServices::setUrlHandler(scheme, &recorder, "open")).
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url);
};

} // namespace qov::test
