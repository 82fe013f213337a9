#pragma once
// TFrmsobresistema: the about box with the program's name, version and the
// machine's memory figures.
#include <QDialog>

class QLabel;

namespace qov {

class TFrmsobresistema : public QDialog {
    Q_OBJECT
public:
    explicit TFrmsobresistema(QWidget *parent = nullptr);
    QLabel *label(const QString &nome) const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLabel *m_memoria = nullptr;
    QLabel *m_pagina = nullptr;
    QLabel *m_virtual = nullptr;
};

} // namespace qov
