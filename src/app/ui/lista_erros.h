#pragma once
// lstListErros: the report-style view of the critique's error list, one column
// "Validação", the item's picture from its image index, several items
// selectable, read-only.
#include "base/error_list.h"

#include <QPointer>
#include <QTreeWidget>

namespace qov
{

class TListaErros : public QTreeWidget
{
    Q_OBJECT
public:
    enum Papel { PapelSequencia = Qt::UserRole, PapelImagem };

    explicit TListaErros(QWidget *parent = nullptr);
    void setModelo(ErrorList *lista);
    ErrorList *modelo() const { return m_modelo; }
    // The list's font colour (red for messages, blue for "Nenhum Erro Encontrado!").
    void setCorTexto(const QColor &cor);
    QColor corTexto() const { return m_cor; }

signals:
    void clicado();         // a mouse click on the list, on an item or not
    void detalhesPedidos(); // double click or F1

protected:
    bool event(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void recarrega();
    QPointer<ErrorList> m_modelo;
    QColor m_cor = Qt::red;
    static constexpr int kLarguraMinima = 770; // the message column never gets narrower
};

} // namespace qov
