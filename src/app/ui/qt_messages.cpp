/*
 * Shows the program's message boxes and turns the button pressed into a Result value or a bool.
 * The boxes with fixed titles and the plain one go through caixa, which builds a QMessageBox and
 * runs it modally; mostraMensagem prepares a TMsgBoxDlg and runs that instead. Both take their
 * parent from dono. PerguntaUsuario uses caixa too and moves the keyboard focus according to the
 * answer.
 */
#include "app/ui/qt_messages.h"

#include "app/ui/msg_box_dlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeView>

namespace qov {

namespace {
// An open modal dialog comes before the active window, so that a box raised from a dialog belongs
// to that dialog and stays above it.
QWidget *dono()
{
    if (QWidget *w = QApplication::activeModalWidget())
        return w;
    return QApplication::activeWindow();
}

int caixa(QMessageBox::Icon icone, const QString &titulo, const QString &texto, bool simNao,
          bool padraoNao = false)
{
    QMessageBox box(icone, titulo, texto, QMessageBox::NoButton, dono());
    if (simNao) {
        box.addButton(QMessageBox::Yes)->setText(QStringLiteral("&Sim"));
        box.addButton(QMessageBox::No)->setText(QStringLiteral("&Não"));
        box.setDefaultButton(padraoNao ? QMessageBox::No : QMessageBox::Yes);
        // Esc or closing the box counts as No, even when Yes is the default button.
        box.setEscapeButton(QMessageBox::No);
    } else {
        box.addButton(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    }
    // Without simNao any way out of the box gives ResultOk, closing it included.
    return box.exec() == QMessageBox::Yes ? ResultYes : simNao ? ResultNo : ResultOk;
}
} // namespace

void QtMessages::aviso(const QString &text)
{
    caixa(QMessageBox::Warning, QStringLiteral("Aviso!"), text, false);
}

void QtMessages::informacao(const QString &text)
{
    caixa(QMessageBox::Information, QStringLiteral("Informação!"), text, false);
}

bool QtMessages::confirmacao(const QString &text)
{
    return caixa(QMessageBox::Question, QStringLiteral("Confirmação!"), text, true) == ResultYes;
}

bool QtMessages::confirmacaoPadraoNao(const QString &text)
{
    return caixa(QMessageBox::Question, QStringLiteral("Confirmação!"), text, true, true) ==
           ResultYes;
}

void QtMessages::erro(const QString &text)
{
    caixa(QMessageBox::Critical, QStringLiteral("Erro!"), text, false);
}

void QtMessages::mensagem(const QString &text)
{
    caixa(QMessageBox::NoIcon, QCoreApplication::applicationName(), text, false);
}

int QtMessages::mostraMensagem(const QString &heading, const QString &text, int kind, int buttons)
{
    TMsgBoxDlg dlg(dono());
    dlg.prepara(heading, text, kind, buttons);
    return dlg.executa();
}

bool PerguntaUsuario(const QString &mensagem, const QString &tipo, QWidget *campo)
{
    const QString titulo = QStringLiteral("Aviso ao Usuário");
    if (tipo == QLatin1String("SN")) {
        if (!campo)
            return false;
        // Remembered before the box opens, because the box takes the focus away. When nothing in
        // the application has it, the window of campo supplies its own focus widget.
        QWidget *comFoco = QApplication::focusWidget();
        if (!comFoco)
            comFoco = campo->window()->focusWidget();
        if (caixa(QMessageBox::Question, titulo, mensagem, true) == ResultYes) {
            campo->setFocus(Qt::OtherFocusReason);
            return true;
        }
        if (comFoco) {
            if (qobject_cast<QTreeView *>(comFoco)) {
                // The chapter outline: toggled so that it takes up its selection anew.
                QWidget *janela = QApplication::activeWindow();
                QTreeView *outline = janela ? janela->findChild<QTreeView *>() : nullptr;
                if (!outline)
                    outline = static_cast<QTreeView *>(comFoco);
                // Disabling a widget takes the focus from it, so setFocus has to come after the
                // view is enabled again.
                outline->setEnabled(false);
                outline->setEnabled(true);
                outline->setFocus(Qt::OtherFocusReason);
            } else {
                comFoco->setFocus(Qt::OtherFocusReason);
            }
        }
        return false;
    }
    if (tipo == QLatin1String("OK")) {
        caixa(QMessageBox::Information, titulo, mensagem, false);
        return true;
    }
    return true;
}

} // namespace qov
