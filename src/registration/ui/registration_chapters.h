#pragma once
// Chapter 03 of the questionnaire: the head office (TmdiCad03A, topic 2) and
// the collection unit with the respondent (TmdiCad03B, topic 3). Both edit the
// company's registration row. Their address block runs the cascade
// UF -> municipality -> district -> neighbourhood and stores the codes beside
// the names as the questionnaire import does.
#include "entry/ui/chapter_window.h"
#include "registration/reference_lookups.h"

#include <QGroupBox>
#include <QPointer>
#include <QSet>
#include <functional>
#include <memory>

class QBoxLayout;
class QButtonGroup;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace qov
{

class BalloonHint;
class RegistrationChapter;
class TSelectComboBox;

// Locks (true) or unlocks the main window's tool bar, error list and tools
// menu while the head-office suffix is invalid; `chapter` is the asking window.
using ShellLock = std::function<void(QWidget *chapter, bool lock)>;

// Registers topics 2 and 3 with the questionnaire window.
void installRegistrationChapters(ShellLock lock = ShellLock());

// A group of radio buttons bound to a one-character field: each button
// stands for a value; the focus goes to the checked button (or the first).
class RadioGroup : public QGroupBox
{
    Q_OBJECT
public:
    RadioGroup(const QString &title, const QStringList &captions, const QStringList &values,
               QWidget *parent = nullptr);
    QString value() const;
    // Shows a value without signalling (none checked for an unknown one).
    void setValue(const QString &value);
    QRadioButton *button(int i) const;

signals:
    // The user chose a value.
    void chosen(const QString &value);

private:
    void updateProxy();
    QButtonGroup *m_group;
    QStringList m_values;
};

// The address of the head office ("EMP") or of the collection unit ("UC"):
// UF, municipality and district lists, street type lists, street, number,
// complement, neighbourhood (list and free text), CEP and telephone.
class AddressBlock : public QObject
{
    Q_OBJECT
public:
    AddressBlock(RegistrationChapter &chapter, const QString &suffix, const QString &distLookup);

    // Column name of this block: `base` + suffix ("SGLUF" -> "SGLUFEMP").
    QString col(const QString &base) const;
    QString value(const QString &base) const;
    void set(const QString &base, const QString &value);

    // The UF, municipality and district row, and the address group.
    QWidget *buildUfRow(QWidget *parent, const QString &municipioNota);
    QGroupBox *buildGroup(QWidget *parent);
    // Shows the stored row: lists opened, enable states, neighbourhood list.
    void load();

    // The cascade steps.
    void ufEscolhida(const QString &uf);
    void municipioEscolhido(const QString &nome);
    void distritoEscolhido(const QString &nome);
    void montaBairros();
    void recalculaCodigos();
    // Clears the street fields (street ... telephone, fax and MUDLOG).
    void limpaRua();
    // Clears every field of the address, the UF and municipality included.
    void limpaTudo(bool keepMudlog3);
    // Enables the UF and, when UF and municipality are set, the address group.
    void aplicaHabilitacao();
    // Every control disabled (the copied address) or enabled again.
    void setCopiado(bool copiado);
    // Shows the neighbourhood edit where it belongs.
    void posicionaBairro();
    // The visible control that stands for a field name, when the named one
    // cannot take the focus.
    QWidget *substituto(QWidget *named) const;

    TSelectComboBox *uf = nullptr, *mun = nullptr, *dist = nullptr, *tipo = nullptr,
                    *tipoDF = nullptr, *bairros = nullptr;
    QLineEdit *nomLog = nullptr, *numLog = nullptr, *compl_ = nullptr, *bairro = nullptr,
              *cep = nullptr, *ddd = nullptr, *tel = nullptr, *ramal = nullptr;
    QLabel *lblOutro = nullptr, *lblNomeBairro = nullptr;
    QGroupBox *grupo = nullptr;
    bool copiado = false;   // the collection unit copies the head office's address
    bool ufLiberada = true; // the UF may be chosen (a collection unit needs its suffix)

private:
    void commit(TSelectComboBox *combo);
    void bairroEscolhido(int index);
    void mostraValores();
    void fillList(TSelectComboBox *combo, const QStringList &items, const QString &current);
    void abreDistritos();
    void tipoEscolhido(const QString &tipo);
    void mostraTipo();

    RegistrationChapter &m_chapter;
    QString m_suffix;
    QString m_distLookup;        // "Emp" or "UC": which district list of the data module
    QStringList m_codMunicipios; // CODMUNIC of each municipality item
    QBoxLayout *m_slotCombo = nullptr, *m_slotCep = nullptr;
    bool m_bairroNoCep = false;
    friend class RegistrationChapter;
};

// What the two chapter windows share: fields bound to the registration row,
// upper-casing, Enter handling, the ready mark and the questions asked when an
// optional field is left empty.
class RegistrationChapter : public ChapterWindow
{
    Q_OBJECT
public:
    RegistrationChapter(const QString &className, const QString &code, QWidget *parent);
    ~RegistrationChapter() override;

    Query *dataset() const override { return m_cad; }
    Query *cad() const { return m_cad; }
    ReferenceLookups *lookups() const { return m_lookups.get(); }
    bool pronto() const { return m_pronto; }
    void FormClose() override;
    QWidget *campo(const QString &name) const override;

    QString value(const QString &column) const;
    // Writes a field (the row put in edit state first); empty stores null.
    void set(const QString &column, const QString &value);

    // A line edit bound to a column; `upper` upper-cases what is typed.
    QLineEdit *texto(QWidget *parent, const QString &name, const QString &column, bool upper,
                     int width = 0);
    // A seeking combo box; commits by Enter, activation or leaving it.
    TSelectComboBox *lista(QWidget *parent, const QString &name, int width);
    // Where Enter goes from a field (default: the next field).
    void setEnterTarget(QWidget *from, std::function<QWidget *()> target);
    // Moves the focus to a field once the current event is handled.
    void focaDepois(QWidget *w);
    // When `edit` holds `length` characters, the focus moves to `target`
    // (while the ready mark is set).
    void avancaAo(QLineEdit *edit, int length, QWidget *target);
    // Asks the question of an empty optional field on leaving it: No stores
    // `valorNao`, Yes returns the focus.
    void perguntaSeVazio(QLineEdit *edit, const QString &column, const QString &pergunta,
                         const QString &valorNao);
    // On leaving, a text made of digits only is refused.
    void naoSoNumeros(QLineEdit *edit);
    void bindRadio(RadioGroup *group, const QString &column);
    // Installs the chapter's key and focus handling on every field, after
    // their own key rules (the last filter installed runs first).
    void finishFields();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    // The field that has the focus when the chapter opens.
    virtual QWidget *focoInicial() const = 0;
    QWidget *buildTitle(const QStringList &title, const QStringList &notes);
    void onFieldChanged(int index);

    Query *m_cad = nullptr;
    std::unique_ptr<ReferenceLookups> m_lookups;
    bool m_pronto = false;
    bool m_loading = true;
    QLabel *m_lblImportado = nullptr;
    QHash<QObject *, std::function<QWidget *()>> m_enterTargets;
    QHash<QObject *, AddressBlock *> m_combos;
    QVector<QWidget *> m_fields;
    QHash<RadioGroup *, QString> m_radios;
    QHash<const QWidget *, QWidget *> m_origem; // computed field -> the field it comes from
    bool m_shownOnce = false;
    bool m_focoPedido = false; // a focus move has been asked for
    QSet<QObject *> m_upper;
    QHash<QObject *, std::function<void(QFocusEvent *)>> m_onExit;
    QVector<AddressBlock *> m_blocks;
    friend class AddressBlock;
};

class TmdiCad03A : public RegistrationChapter
{
    Q_OBJECT
public:
    explicit TmdiCad03A(QWidget *parent = nullptr);
    void FormClose() override;

    AddressBlock *endereco() const { return m_end; }
    BalloonHint *HintAtiv() const { return m_hint; }
    RadioGroup *rgrpRazaoAlt() const { return m_razaoAlt; }
    QFrame *painelRazao() const { return m_painelRazao; }
    QLabel *lblQuestImp() const { return m_lblImportado; }

    static void setShellLock(ShellLock lock);

protected:
    QWidget *focoInicial() const override;

private:
    void sedeMudou();
    void sedeSaiu(QFocusEvent *event);
    void razaoAlterada(const QString &v, bool abrindo);
    void bloqueia(bool lock);
    bool sedeValida() const;

    AddressBlock *m_end = nullptr;
    QLineEdit *m_sede = nullptr, *m_dv = nullptr, *m_razao = nullptr;
    BalloonHint *m_hint = nullptr;
    RadioGroup *m_razaoAlt = nullptr, *m_mudLog = nullptr;
    QFrame *m_painelRazao = nullptr;
    QWidget *m_razaoAnt = nullptr;
    bool m_bloqueado = false;
};

class TmdiCad03B : public RegistrationChapter
{
    Q_OBJECT
public:
    explicit TmdiCad03B(QWidget *parent = nullptr);

    AddressBlock *endereco() const { return m_end; }
    QCheckBox *chkcopend() const { return m_copia; }
    QCheckBox *chkgrupoemp() const { return m_grupo; }
    RadioGroup *mudLogUC() const { return m_mudLog3; }
    RadioGroup *mudLogUC1() const { return m_mudLog2; }
    QWidget *campo(const QString &name) const override;

protected:
    QWidget *focoInicial() const override;

private:
    void ucaltMudou();
    void copiaClicada(bool checked, bool peloSufixo = false);
    void grupoClicado(bool checked);
    void mostraGruposMudLog();
    void limpaEnderecoUC(bool mantemSufixo);
    void liberaUF(bool liberada);
    QString dvDe(const QString &sufixo) const;

    AddressBlock *m_end = nullptr;
    QLineEdit *m_ucalt = nullptr, *m_dvuc = nullptr, *m_email = nullptr;
    QCheckBox *m_copia = nullptr, *m_grupo = nullptr;
    RadioGroup *m_mudLog3 = nullptr, *m_mudLog2 = nullptr;
    bool m_copiando = false;
};

} // namespace qov
