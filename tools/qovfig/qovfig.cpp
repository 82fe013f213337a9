// Build-time pictures of the guide, taken from the program itself:
//   qovfig FOLDER
// starts the main window offscreen on a scratch data folder, registers a
// sample company, opens its questionnaire and saves a picture of every topic
// and of the dialogs the guide describes as FOLDER/<name>.png. A changed
// window changes its picture at the next build.
#include "activity/cnae_search.h"
#include "activity/ui/pesq_cnae_dialog.h"
#include "app/ui/frm_qov_inf.h"
#include "backup/backup_restore.h"
#include "base/messages.h"
#include "base/settings.h"
#include "company/company_registry.h"
#include "company/ui/abre_cnpj_dialog.h"
#include "company/ui/novo_cnpj_dialog.h"
#include "data/data_folder.h"
#include "data/db_utils.h"
#include "data/dmquestionario.h"
#include "delivery/ui/frm_grava_cnpj.h"
#include "delivery/ui/transmissao_windows.h"
#include "entry/ui/mform.h"
#include "justification/complementary.h"
#include "justification/ui/fcomplem.h"
#include "justification/ui/fjust.h"
#include "reports/ui/frm_print_cap.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>

#include <cstdio>

using namespace qov;

namespace
{

// Cleared when a single picture fails, so the remaining ones are still attempted; main turns it
// into the exit status at the end. Failures that leave nothing to picture return 1 directly
// instead.
bool g_ok = true;

void settle()
{
    // Handling one event can post others, such as a layout request that leads to a repaint, so one
    // pass may not be enough. Five is a fixed bound, not a wait until the queue is quiet.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

void save(QWidget *w, const QString &dir, const QString &name)
{
    // The caller must already have shown the widget; the pending layout and paint work runs here,
    // before the grab.
    settle();
    const QString file = QDir(dir).filePath(name + QStringLiteral(".png"));
    if (!w->grab().save(file, "PNG")) {
        std::fprintf(stderr, "qovfig: cannot write %s\n", qPrintable(file));
        g_ok = false;
    }
}

// A company as a respondent would have started it.
void fillSample(TDmquestionario &dm)
{
    // QVariant lets the text fields and the numeric PERC1 share one list. The company must already
    // be registered, since this edits its record and adds none.
    const QList<std::pair<const char *, QVariant>> cad = {
        {"RAZAO", "EXEMPLO SERVIÇOS DE INFORMÁTICA LTDA"},
        {"NFANTEMP", "EXEMPLO INFORMÁTICA"},
        {"SITE", "www.exemplo.com.br"},
        {"DESC_LOG_EMP", "AVENIDA"},
        {"NOMLOGEMP", "PAULISTA"},
        {"NUMLOGEMP", "1000"},
        {"BAIRROEMP", "BELA VISTA"},
        {"CEPEMP", "01310100"},
        {"DDDEMP", "11"},
        {"TELEMP", "33334444"},
        {"SGLUFEMP", "SP"},
        {"NMUNEMP", "São Paulo"},
        {"EMAILEMP", "contato@exemplo.com.br"},
        {"NRESPUC", "MARIA DA SILVA"},
        {"CARGORESPUC", "CONTADORA"},
        {"SITCAD", "01"},
        {"SERVICO1", "DESENVOLVIMENTO DE PROGRAMAS DE COMPUTADOR SOB ENCOMENDA"},
        {"PERC1", 100},
        {"CNAE", "6201"},
        {"DVCNAE", "5"},
    };
    // The record goes into edit mode first, takes all its values, and is handed to GravaDataSet
    // once at the end. The second table below follows the same order.
    dm.QryCad->edit();
    for (const auto &[field, value] : cad)
        dm.QryCad->setValue(QLatin1String(field), value);
    dm.GravaDataSet(dm.QryCad);
    const QList<std::pair<const char *, double>> emp = {
        {"V0001", 12}, {"V0002", 2},  {"V0006", 12}, {"V0007", 2},       {"V0011", 13},
        {"V0012", 2},  {"V0016", 14}, {"V0017", 2},  {"V0021", 1850000}, {"V0039", 620000},
    };
    dm.QryEmp->edit();
    for (const auto &[field, value] : emp)
        dm.QryEmp->setValue(QLatin1String(field), value);
    dm.GravaDataSet(dm.QryEmp);
}

} // namespace

int main(int argc, char **argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so this must come before it.
    // A value already set in the environment wins, which allows a run on a real screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Declared before the application, the window and the data module, so it is destroyed after
    // them and the folder is deleted only once they are gone.
    QTemporaryDir home;
    qputenv("QOV_HOME", home.path().toLocal8Bit());
    QApplication app(argc, argv);
    // QApplication has already taken out the options it knows, such as -platform, so only the
    // program name is left to skip and exactly one argument must remain.
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 1 || !home.isValid()) {
        std::fprintf(stderr, "usage: qovfig FOLDER\n");
        return 1;
    }
    const QString out = args.first();
    QDir().mkpath(out);
    // Only QLocale objects made by default after this call pick it up, so it precedes the first
    // window. With it 1850000 is grouped as 1.850.000.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // Every message the windows raise is noted, never waited for.
    RecordingMessages recorder;
    // The recorder is declared first so that it outlives the scope object holding its address.
    ScopedMessages scope(&recorder);

    // The window itself is never saved, but its size matters: the questionnaire is shown maximized
    // in its MDI area, so these numbers decide the size of the topic pictures.
    TFrmQovInf janela;
    janela.resize(1024, 720);
    janela.show();
    TDmquestionario dm;
    LimpaBancoPadrao();
    // Folder and password are set before the tables are prepared, and the data module starts only
    // on a prepared folder.
    dm.DbQov.setDirectory(home.path());
    dm.DbQov.setPassword(settings::tablePassword());
    prepareDataFolder(dm.DbQov, settings::referenceFolder());
    dm.start(home.path(), &janela);

    {
        // Each dialog lives in its own block and is opened with show(), which returns at once; it
        // is gone before the next step begins.
        TfrmNovoCnpj novo(janela.host(), &janela);
        novo.show();
        save(&novo, out, QStringLiteral("novocnpj"));
    }
    // The number is split into root, branch and check digits: 11222333/0001-81. The root is used
    // again below for the backup and the dialogs, so a failure here ends the run.
    if (!criaEmpresa(dm, QStringLiteral("11222333"), QStringLiteral("0001"),
                     QStringLiteral("81"))) {
        std::fprintf(stderr, "qovfig: the sample company was not registered\n");
        return 1;
    }
    fillSample(dm);

    // The presenter puts the form into the MDI area as a maximized subwindow. It captures the
    // window by reference, so it is cleared as soon as the form has been presented.
    TmForm::setPresenter(
        [&janela](TmForm *f) { janela.mdiArea()->addSubWindow(f)->showMaximized(); });
    auto *form = new TmForm(janela.host());
    TmForm::present(form);
    TmForm::setPresenter({});
    settle();
    // The key is what selecionaTopico receives and the value is the file name. They do not run in
    // step: key 6 gives 005.png, and 5 and 18 are skipped.
    const QMap<int, QString> topicos = {
        {1, "instrucoes"}, {2, "03A"},  {3, "03B"},  {4, "004"},  {6, "005"},
        {7, "006"},        {8, "007"},  {9, "008"},  {10, "009"}, {11, "010"},
        {12, "011"},       {13, "012"}, {14, "12A"}, {15, "013"}, {16, "13A"},
        {17, "13B"},       {19, "014"}, {20, "015"}, {21, "obs"}, {22, "just"},
    };
    for (auto it = topicos.begin(); it != topicos.end(); ++it) {
        form->selecionaTopico(it.key());
        save(form, out, it.value());
    }
    form->selecionaTopico(1);
    settle();

    {
        TfrmJust just(QStringLiteral("297"),
                      QStringLiteral(" 297: Pessoal assalariado diminuiu entre duas datas."),
                      &janela);
        just.show();
        save(&just, out, QStringLiteral("justificativa"));
    }
    {
        CnaeSearch busca(sharedCnaeList(home.path()), sharedSynonyms(home.path()));
        const QString texto = QStringLiteral("DESENVOLVIMENTO DE PROGRAMAS DE COMPUTADOR");
        busca.search(texto);
        TfrmPesqCNAEDlg pesquisa(busca, texto, &janela);
        pesquisa.show();
        // Called directly in place of a click, so the search has been started before the picture
        // is taken.
        pesquisa.btnIniciarClick();
        save(&pesquisa, out, QStringLiteral("pesqcnae"));
    }
    {
        // A class whose description alone does not settle it.
        const QString cnae = QStringLiteral("7311");
        const QVector<const ConjuntoComplementar *> conjuntos =
            ConjuntosAplicaveis(cnae, QStringLiteral("AGENCIA DE PUBLICIDADE EM JORNAIS"));
        if (conjuntos.isEmpty()) {
            std::fprintf(stderr, "qovfig: no complementary questions for the sample class\n");
            g_ok = false;
        } else {
            // The dialog works on this object, so it is declared first and destroyed last.
            TQuestionComplem questionario(*conjuntos.first(), cnae, QStringLiteral("2024"),
                                          QStringLiteral("11222333"));
            TfrmComplem complementar(questionario, &janela);
            complementar.show();
            save(&complementar, out, QStringLiteral("complementar"));
        }
    }
    // The form goes while its company is still open; fechaEmpresa follows only after the pending
    // events have run.
    delete form;
    settle();
    dm.fechaEmpresa();
    // The pickers of the restore and of the previous year's import list the
    // companies of a real backup of the sample.
    {
        QTemporaryDir copia;
        TBackup backup(dm.DbQov);
        backup.Empresas = {QStringLiteral("11222333")};
        QDir().mkpath(backup.pastaTemp);
        const QString arquivo = copia.filePath(QStringLiteral("BkpQov24_11222333.dat"));
        // The file is checked under its expected name as well, because the two calls below open
        // exactly that path.
        if (!backup.GeraBackup(copia.path()) || !QFile::exists(arquivo)) {
            std::fprintf(stderr, "qovfig: the sample backup was not written\n");
            g_ok = false;
        } else {
            int mostradas = 0;
            const auto mostra = [&](int modo, const char *nome) {
                // modo and nome are copied because they are parameters of the outer lambda and are
                // gone when the callback runs; the rest, captured by reference, lives in the
                // enclosing blocks.
                return [&, modo, nome](TRestore &) {
                    TFrmAbreCnpj lista(janela.host(), &janela);
                    lista.setModoAbertura(modo);
                    lista.show();
                    save(&lista, out, QLatin1String(nome));
                    ++mostradas;
                    return false; // the picture only: nothing is restored or imported
                };
            };
            restauraArquivo(dm.DbQov, arquivo, mostra(TFrmAbreCnpj::ModoRestore, "restaurar"));
            importaArquivoAnoAnterior(dm.DbQov, arquivo,
                                      mostra(TFrmAbreCnpj::ModoImportacao, "importar_ano_anterior"));
            // If a callback is never called, save is not reached and reports nothing; the count
            // catches that, for example 1 when only one list appeared.
            if (mostradas != 2) {
                std::fprintf(stderr, "qovfig: the backup's company list was not shown\n");
                g_ok = false;
            }
        }
    }
    for (const auto &[modo, nome] : {std::pair{2, "abrircnpj"}, std::pair{0, "backup"}}) {
        TFrmAbreCnpj abre(janela.host(), &janela);
        abre.setModoAbertura(modo);
        abre.show();
        save(&abre, out, QLatin1String(nome));
    }
    {
        TFrmGravaCnpj grava(dm.DbQov, &janela, &janela);
        grava.show();
        save(&grava, out, QStringLiteral("gravar"));
    }
    {
        TfrmEnviarQuestionario enviar(&janela);
        enviar.show();
        save(&enviar, out, QStringLiteral("transmitir"));
    }
    {
        TFrmPrintCapQov impressao(&janela, QStringLiteral("11222333"), 1, nullptr);
        impressao.show();
        save(&impressao, out, QStringLiteral("impressao"));
    }
    // The tables are released here, ahead of the automatic removal of the scratch folder when main
    // returns.
    dm.DbQov.disconnect();
    LimpaBancoPadrao();
    return g_ok ? 0 : 1;
}
