#pragma once
// Chapter 04, "04 - DADOS CADASTRAIS COMPLEMENTARES": the company's situation,
// structural changes and links, its three main activities with their shares
// of revenue and the CNAE of the main activity. A typed activity description
// is checked against the CNAE descriptions when its field is left; while the
// first one waits for that check the main window stays locked.
#include "activity/cnae_search.h"
#include "entry/ui/chapter_window.h"

#include <QGroupBox>
#include <functional>
#include <memory>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace qov
{

class BalloonHint;
class Query;
struct ShellFeatures;

// A group of radio buttons whose items stand for coded values of one field.
class CodedRadioGroup : public QGroupBox
{
    Q_OBJECT
public:
    struct Item {
        QString caption;
        QString value;
    };
    CodedRadioGroup(const QString &title, const QVector<Item> &items, QWidget *parent = nullptr);

    QString value() const; // empty when no item is checked
    void setValue(const QString &value);
    QVector<QAbstractButton *> buttons() const;

signals:
    void valueChosen(const QString &value);

private:
    QVector<Item> m_items;
    QButtonGroup *m_group;
};

class TmdiCad004 : public ChapterWindow
{
    Q_OBJECT
public:
    explicit TmdiCad004(QWidget *parent = nullptr);
    ~TmdiCad004() override;

    Query *dataset() const override { return m_dataset; }
    void FormClose() override;

    // The ready mark: the change handlers react only while it is set.
    bool pronto() const { return m_pronto; }
    bool validacaoPendente() const { return m_validacaoPendente; }
    bool bloqueado() const { return m_bloqueado; }
    TPesqCNAE *pesquisa() const { return m_pesquisa.get(); }

    // The remembered CNAE and check digit of activity n (1..3).
    QString cnaeServico(int n) const { return m_cnaeServico[n - 1]; }
    QString dvServico(int n) const { return m_dvServico[n - 1]; }

    QLineEdit *servico(int n) const { return m_servico[n - 1]; }
    QLineEdit *perc(int n) const { return m_perc[n - 1]; }
    QLineEdit *edtCnae() const { return m_cnae; }
    QLineEdit *edtDvCnae() const { return m_dvCnae; }
    QLineEdit *edtMudAno() const { return m_mudAno; }
    QCheckBox *chkMudAtiv() const { return m_mudAtiv; }
    QPushButton *btnCodigosCnae() const { return m_btnCodigos; }
    QPushButton *btnAjuda() const { return m_btnAjuda; }
    QPushButton *btnInfComplementares() const { return m_btnComplementar; }
    BalloonHint *balaoAtividade() const { return m_balaoAtividade; }
    BalloonHint *balaoDvCnae() const { return m_balaoDv; }

    // How the search dialog and the CNAE table dialog are shown (tests
    // answer them without a screen).
    void setDialogoPesquisa(TPesqCNAE::Dialog dialog) { m_dialogoPesquisa = std::move(dialog); }
    void setDialogoTabela(std::function<bool(QWidget *, QString *)> dialog)
    {
        m_dialogoTabela = std::move(dialog);
    }

    // The text of the pending check of activity 1 that locks the main window.
    static QString textoBloqueio();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void bindCustomFields();
    void refreshCustomFields();
    void setField(const QString &name, const QString &value);
    QString fieldText(const QString &name) const;

    void servicoEditado(int n, const QString &text);
    void servicoSaiu(int n);
    void validaServico(int n);
    void bloqueia(bool locked);
    void percentualEditado(int n);
    void percentualSaiu();
    void recalculaCnae();
    void cnaeAlterado();
    void atualizaComplementar();
    void abreComplementar();
    void codigosCnaeClick();
    void ajudaClick();
    void mudAtivClick(bool checked);
    void mudAnoEditado();
    bool mudAnoSaiu();
    void avancaLigacao(int row, int part, const QString &text);
    void mostraBalao(BalloonHint *balloon, QWidget *field, int offset);
    void posicionaBalao(BalloonHint *balloon);
    void carregaCnaeSelecao();

    Query *m_dataset = nullptr;
    bool m_pronto = false;
    bool m_fechado = false;
    bool m_validacaoPendente = false;
    bool m_bloqueado = false;
    bool m_validando = false;
    QString m_cnaeAnterior;
    QString m_cnaeServico[3];
    QString m_dvServico[3];
    std::unique_ptr<TPesqCNAE> m_pesquisa;
    std::shared_ptr<const CnaeList> m_lista;
    TPesqCNAE::Dialog m_dialogoPesquisa;
    std::function<bool(QWidget *, QString *)> m_dialogoTabela;
    QVector<QMetaObject::Connection> m_connections;

    QLineEdit *m_servico[3] = {};
    QLineEdit *m_perc[3] = {};
    QLineEdit *m_lig[3][3] = {};
    QLineEdit *m_cnae = nullptr;
    QLineEdit *m_dvCnae = nullptr;
    QLineEdit *m_mudAno = nullptr;
    QLineEdit *m_descAtiv = nullptr;
    QLineEdit *m_datAno = nullptr;
    QComboBox *m_datMes = nullptr;
    QCheckBox *m_mudAtiv = nullptr;
    QVector<QPair<CodedRadioGroup *, QString>> m_radios;
    QPushButton *m_btnCodigos = nullptr;
    QPushButton *m_btnAjuda = nullptr;
    QPushButton *m_btnComplementar = nullptr;
    BalloonHint *m_balaoAtividade = nullptr;
    BalloonHint *m_balaoDv = nullptr;
    QLineEdit *m_cnaeSel = nullptr;
    QLineEdit *m_dvCnaeSel = nullptr;
    QLineEdit *m_dscCnaeSel = nullptr;
};

// Topic 4 of the questionnaire window and, at start, the CNAE list and the
// instruction of the search dialog.
void installActivityChapter(ShellFeatures &features);

} // namespace qov
