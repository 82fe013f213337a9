#pragma once
// The user guide as HTML: one Markdown source (with includes) becomes the help
// file the program's help window shows and the pages of help.pdf. Headings
// carry anchors ("## Title {#Anchor}"); lines beginning with "@" are filled
// from the program's own tables:
//   @incluir FILE           another Markdown file, relative to the including one
//   @itens CHAPTER          the chapter's items, as its window shows them
//   @verificacoes KEY       the critique messages of a chapter, from the message table
//   @figura NAME CAPTION    the picture NAME.png of the figures folder
#include <QString>
#include <QStringList>

namespace qovdoc
{

struct GuideOptions {
    QString source;        // the guide's Markdown
    QString checksFile;    // "CHAPTER: code code ..." lines; empty: next to the source
    QString figuresDir;    // where the pictures are; empty: the guide has none
    QString figuresHref;   // how the HTML names that folder ("figuras")
    QString printableHref; // the PDF the HTML links to; empty: no link
    int figureWidth = 560; // the widest a picture is shown
};

struct GuideHtml {
    QString html;
    QStringList anchors; // every section anchor, in order
    QString error;       // why the guide could not be made
};

GuideHtml makeGuideHtml(const GuideOptions &options);

} // namespace qovdoc
