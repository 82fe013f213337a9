#pragma once
// TFrmsplash: the borderless window shown while the main objects are created.
#include <QImage>
#include <QWidget>

namespace qov
{

class TFrmsplash : public QWidget
{
    Q_OBJECT
public:
    explicit TFrmsplash(QWidget *parent = nullptr);
    QString titulo() const { return m_titulo; }
    QString versao() const { return m_versao; }
    // Shows the window and draws it at once (the event loop is not running yet).
    void mostra();

    // Draws the window's picture on a thread of its own, once the application
    // exists, while the start goes on; the first paint then copies it.
    // aguardaDesenho() waits for that thread (before the application goes).
    static void antecipaDesenho();
    static void aguardaDesenho();
    // That picture when it was drawn with `fonte` (waiting for it), or a null image.
    static QImage desenhoAntecipado(const QFont &fonte);
    // The picture drawn with `fonte`, read from `arquivo` when an earlier start
    // left it there for the same font, program and Qt; otherwise drawn and kept
    // there for the next start. Without a file name it is only drawn.
    static QImage desenhoGuardado(const QFont &fonte, const QString &arquivo);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    // The same, `programa` being the program's file (asked for in the thread
    // that owns the application).
    static QImage desenhoGuardado(const QFont &fonte, const QString &programa,
                                  const QString &arquivo);

    QString m_titulo;
    QString m_versao;
};

} // namespace qov
