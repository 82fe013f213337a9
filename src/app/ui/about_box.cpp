/*
 * Shows the program's identity, a link and three memory figures in a dialog of fixed size. The
 * constructor builds all the widgets but leaves the figures blank; showEvent fills them on each
 * showing, so they are as fresh as the last time the box opened.
 */
#include "app/ui/about_box.h"

#include "app/memory_status.h"
#include "app/ui/icones.h"
#include "base/settings.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace qov {

TFrmsobresistema::TFrmsobresistema(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frmsobresistema"));
    setWindowTitle(QStringLiteral("Sobre o Sistema ..."));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    // Built on the dialog itself, the layout makes it the parent of the widgets added below, which
    // is why they are created without one and are freed with it.
    auto *layout = new QVBoxLayout(this);
    auto *topo = new QHBoxLayout;
    auto *icone = new QLabel;
    icone->setPixmap(iconeShell(QStringLiteral("emblem-documents")).pixmap(48, 48));
    topo->addWidget(icone, 0, Qt::AlignTop);
    auto *nomes = new QVBoxLayout;
    auto *nome =
        new QLabel(QStringLiteral("%1 - %2").arg(QStringLiteral("Qovaria"), QStringLiteral("QOV")));
    nome->setObjectName(QStringLiteral("lblNome"));
    // A changed copy of the label's font, which has no effect until setFont hands it back.
    QFont f = nome->font();
    f.setPointSizeF(f.pointSizeF() * 1.5);
    f.setBold(true);
    nome->setFont(f);
    auto *versao =
        new QLabel(QStringLiteral("Ver %1 - %2")
                       .arg(QLatin1String(settings::Versao), QLatin1String(settings::DataVersao)));
    versao->setObjectName(QStringLiteral("lblVersao"));
    auto *instituto = new QLabel(QStringLiteral("ZUNK - Instituto ZUNK de Estatística"));
    nomes->addWidget(nome);
    nomes->addWidget(versao);
    nomes->addWidget(instituto);
    topo->addLayout(nomes, 1);
    layout->addLayout(topo);

    auto *linha = new QFrame;
    linha->setFrameShape(QFrame::HLine);
    linha->setFrameShadow(QFrame::Sunken);
    layout->addWidget(linha);

    auto *grade = new QGridLayout;
    m_memoria = new QLabel;
    m_memoria->setObjectName(QStringLiteral("lblMemoria"));
    m_pagina = new QLabel;
    m_pagina->setObjectName(QStringLiteral("lblArquivoPaginacao"));
    m_virtual = new QLabel;
    m_virtual->setObjectName(QStringLiteral("lblMemoriaVirtual"));
    grade->addWidget(new QLabel(QStringLiteral("Memória física total:")), 0, 0);
    grade->addWidget(m_memoria, 0, 1, Qt::AlignRight);
    grade->addWidget(new QLabel(QStringLiteral("Arquivo de paginação livre:")), 1, 0);
    grade->addWidget(m_pagina, 1, 1, Qt::AlignRight);
    grade->addWidget(new QLabel(QStringLiteral("Memória virtual livre:")), 2, 0);
    grade->addWidget(m_virtual, 2, 1, Qt::AlignRight);
    layout->addLayout(grade);

    const QString endereco = settings::webBaseUrl();
    // Both %1 marks take the same text, once inside the quoted attribute and once as the visible
    // link, so it is escaped for HTML first.
    auto *site = new QLabel(QStringLiteral("<a href=\"%1\">%1</a>").arg(endereco.toHtmlEscaped()));
    site->setObjectName(QStringLiteral("lblEndereco"));
    site->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    // QLabel doesn't open links by itself unless told to; it only emits this signal, so the
    // handler is what starts the browser.
    connect(site, &QLabel::linkActivated, this,
            [](const QString &url) { QDesktopServices::openUrl(QUrl(url)); });
    layout->addWidget(site);

    auto *botoes = new QDialogButtonBox(QDialogButtonBox::Ok);
    botoes->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    connect(botoes, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(botoes);
    // Ties the dialog to its size hint: it can't be resized by hand, and it adjusts when showEvent
    // puts text in the empty labels.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QLabel *TFrmsobresistema::label(const QString &nome) const
{
    // Searches by object name, so the names set in the constructor are part of what callers rely
    // on. An unknown name gives null.
    return findChild<QLabel *>(nome);
}

void TFrmsobresistema::showEvent(QShowEvent *event)
{
    // Read before the base class handles the event, so the texts are in place for the first paint.
    const MemoryStatus m = readMemoryStatus();
    m_memoria->setText(formatKb(m.totalPhysicalKb));
    m_pagina->setText(formatPercent(m.pageFileFreePercent));
    m_virtual->setText(formatPercent(m.virtualFreePercent));
    QDialog::showEvent(event);
}

} // namespace qov
