#include "url_recorder.h"

namespace qov::test
{

void UrlRecorder::open(const QUrl &url)
{
    urls << url;
}

} // namespace qov::test
