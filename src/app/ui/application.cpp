#include "app/ui/application.h"

#include "app/ui/frm_qov_inf.h"
#include "app/ui/icones.h"
#include "app/ui/qov_application.h"
#include "app/ui/qt_messages.h"
#include "app/ui/single_instance.h"
#include "app/ui/splash.h"
#include "activity/cnae_search.h"
#include "base/messages.h"
#include "base/settings.h"
#include "data/data_folder.h"
#include "data/database.h"
#include "data/db_error.h"
#include "data/db_utils.h"
#include "data/dmquestionario.h"
#include "data/key_warmup.h"

#include <QDBusConnection>
#include <QDateTime>
#include <QElapsedTimer>
#include <QLibraryInfo>
#include <QLocale>
#include <QScopeGuard>
#include <QTimer>
#include <QTranslator>

#include <fontconfig/fontconfig.h>

#include <clocale>
#include <cstdio>
#include <ctime>
#include <exception>
#include <memory>
#include <thread>
#include <unistd.h>

namespace qov
{

namespace
{
QElapsedTimer &relogio()
{
    static QElapsedTimer t;
    return t;
}

bool &sondaAtiva()
{
    static bool ativa = !qgetenv("QOV_STARTUP_PROBE").isEmpty();
    return ativa;
}

// One line per step of the start on standard error (QOV_STARTUP_PROBE).
void marca(const char *etapa)
{
    if (!sondaAtiva())
        return;
    // cpu: processor time of the whole process so far, loading of the libraries included.
    // rss: resident memory in KB now.
    long pages = 0, resident = 0;
    if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    // keys: table keys derived so far (the data folder's should be one).
    std::fprintf(stderr, "startup-probe %s main=%lld epoch=%lld cpu=%lld rss=%ld keys=%d\n", etapa,
                 static_cast<long long>(relogio().elapsed()),
                 static_cast<long long>(QDateTime::currentMSecsSinceEpoch()),
                 static_cast<long long>(std::clock() * 1000 / CLOCKS_PER_SEC),
                 resident * (sysconf(_SC_PAGESIZE) / 1024), Database::keyDerivationCount());
    std::fflush(stderr);
}

// Reading the font configuration is the longest step of the splash's first
// paint; it runs beside the connection to the display, and the splash waits
// for it (the font database then finds it done).
struct LeituraDasFontes {
    std::thread thread;
    ~LeituraDasFontes() { aguarda(); }
    void aguarda()
    {
        if (thread.joinable())
            thread.join();
    }
};
LeituraDasFontes &leituraDasFontes()
{
    static LeituraDasFontes leitura;
    return leitura;
}

// Work done on a thread of its own beside the start; waited for before its
// result is used, and at the latest when the start ends.
class TarefaParalela
{
public:
    template <class F> explicit TarefaParalela(F &&f) : m_thread(std::forward<F>(f)) {}
    ~TarefaParalela() { aguarda(); }
    void aguarda()
    {
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    std::thread m_thread;
};

void trazParaFrente(QWidget *janela)
{
    if (janela->isMinimized())
        janela->showMaximized();
    janela->raise();
    janela->activateWindow();
}
} // namespace

namespace
{
// What the start can do before the application object exists: the data
// folder is known from the program's place and the environment, so the
// tables' key is derived (deliberately slow) and the CNAE list read on
// threads of their own while Qt connects to the display.
struct TrabalhoAntecipado {
    explicit TrabalhoAntecipado(const QString &folder)
        : pasta(folder),
          instancia(std::make_unique<SingleInstance>(SingleInstance::nomePadrao(folder))),
          trava([copia = instancia.get()] { copia->trava(); }),
          chave(pasta, settings::tablePassword()), listaCnae([folder] {
              try {
                  sharedCnaeList(folder);
              } catch (...) {
              }
          })
    {
    }
    const QString pasta;
    // The single-instance lock, tried meanwhile; the start decides with it.
    std::unique_ptr<SingleInstance> instancia;
    TarefaParalela trava;
    KeyWarmup chave;
    // The CNAE list that the hidden lookup window holds, read from the data
    // folder (on the first start it is copied there later, and read then).
    TarefaParalela listaCnae;
};

int executaPrograma(TrabalhoAntecipado &antes)
{
    const QString &pasta = antes.pasta;
    QtMessages caixas;
    ConsoleMessages console;
    const bool semCaixas = qgetenv("QOV_MESSAGES") == "console";
    ScopedMessages mensagens(semCaixas ? static_cast<IMessages *>(&console) : &caixas);

    antes.trava.aguarda();
    const std::unique_ptr<SingleInstance> copia = std::move(antes.instancia);
    SingleInstance &instancia = *copia;
    if (!instancia.tornaPrincipal()) {
        CaixaAviso(QStringLiteral("O Aplicativo já se encontra aberto"));
        instancia.pedeParaTrazerAFrente();
        return 0;
    }

    marca("instancia");
    // The data folder is prepared (missing tables created, empty reference
    // tables filled) on a connection of its own once the key is derived,
    // while the splash and the main window are built; the data module then
    // connects. Its failure is reported where the data module's would be.
    std::exception_ptr falhaDoPreparo;
    TarefaParalela preparo([&antes, &falhaDoPreparo] {
        antes.chave.wait();
        try {
            Database db(QStringLiteral("Preparo"));
            db.setDirectory(antes.pasta);
            db.setPassword(settings::tablePassword());
            prepareDataFolder(db, settings::referenceFolder());
        } catch (...) {
            falhaDoPreparo = std::current_exception();
        }
    });
    leituraDasFontes().aguarda();
    TFrmsplash splash;
    splash.mostra();
    marca("splash");

    // Main window first: it must not touch the database, which is not connected yet.
    TFrmQovInf janela;
    QObject::connect(&instancia, &SingleInstance::trazerAFrente, &janela,
                     [&janela] { trazParaFrente(&janela); });
    janela.showMaximized();
    // Painted now, before the data module connects the tables.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    marca("janela");

    preparo.aguarda();
    TDmquestionario dm;
    dm.setHoldsCompanyLock(true);
    try {
        LimpaBancoPadrao();
        if (falhaDoPreparo)
            std::rethrow_exception(falhaDoPreparo);
        dm.start(pasta, &janela);
    } catch (const DbError &e) {
        CaixaErro(e.message());
    }

    // The CNAE lookup window, created hidden, when the program has it.
    antes.listaCnae.aguarda();
    if (janela.features().criaPesquisaCnae)
        janela.features().criaPesquisaCnae(janela);

    splash.hide();
    marca("pronto");
    // Benchmarks: the memory with a company's rows open (QOV_STARTUP_PROBE_EMPRESA=root).
    if (const QString raiz = qEnvironmentVariable("QOV_STARTUP_PROBE_EMPRESA"); !raiz.isEmpty()) {
        try {
            dm.abreEmpresa(raiz);
        } catch (const DbError &e) {
            CaixaErro(e.message());
        }
        marca("empresa");
    }
    if (qgetenv("QOV_STARTUP_PROBE") == "exit")
        QTimer::singleShot(0, &janela, &QWidget::close);
    const int codigo = QCoreApplication::exec();
    LimpaBancoPadrao();
    return codigo;
}

// The program's name (the lock file records it) and its Brazilian locale,
// set before any thread of the start runs.
void nomeiaPrograma()
{
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QCoreApplication::setApplicationName(QStringLiteral("QovInf24"));
}
} // namespace

int executaPrograma()
{
    if (!relogio().isValid())
        relogio().start();
    nomeiaPrograma();
    TrabalhoAntecipado antes(settings::dataFolder());
    return executaPrograma(antes);
}

namespace
{
// The file kinds that Qt's file dialog shows ("Folder", "Drive"...), which
// the Brazilian translations shipped with Qt leave in English.
class TiposDeArquivo : public QTranslator
{
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char *contexto, const char *texto, const char *, int) const override
    {
        if (qstrcmp(contexto, "QAbstractFileIconProvider") != 0)
            return QString();
        static const struct {
            const char *en, *pt;
        } tipos[] = {{"Folder", "Pasta"},        {"Drive", "Unidade"},   {"File", "Arquivo"},
                     {"%1 File", "Arquivo %1"},  {"Shortcut", "Atalho"}, {"Alias", "Atalho"},
                     {"Unknown", "Desconhecido"}};
        for (const auto &t : tipos)
            if (qstrcmp(texto, t.en) == 0)
                return QString::fromUtf8(t.pt);
        return QString();
    }
};
} // namespace

QTranslator *instalaTraducoesQt()
{
    auto *traducao = new QTranslator(QCoreApplication::instance());
    if (traducao->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"),
                       QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        QCoreApplication::installTranslator(traducao)) {
        // Asked first; it goes with the translations it completes.
        QCoreApplication::installTranslator(new TiposDeArquivo(traducao));
        return traducao;
    }
    delete traducao;
    return nullptr;
}

void localeBrasileiroPadrao()
{
    // Qt's own dialogs (file names, dates, month names) follow the system
    // locale; without one chosen by the user, the program's own is Brazilian.
    auto semLocale = [](const char *nome) {
        const QByteArray v = qgetenv(nome);
        return v.isEmpty() || v == "C" || v == "POSIX" || v.startsWith("C.");
    };
    if (semLocale("LC_ALL") && semLocale("LANG")) {
        qunsetenv("LC_ALL");
        qputenv("LANG", "pt_BR.UTF-8");
    }
}

int runDesktopProgram(int argc, char **argv)
{
    relogio().start();
    localeBrasileiroPadrao();
    // The application sets the user's locale as it starts; set first, it does
    // not change under the threads started below.
    std::setlocale(LC_ALL, "");
    nomeiaPrograma();
    leituraDasFontes().thread = std::thread([] { FcInit(); });
    TrabalhoAntecipado antes(settings::dataFolder());
    QovApplication app(argc, argv);
    // On the platforms with Qt's accessibility bridge, it connects to the
    // session bus when the first window shows, and waits for it; the
    // connection is made meanwhile.
    const QString plataforma = QGuiApplication::platformName();
    TarefaParalela barramento([comBarramento = plataforma == QLatin1String("xcb") ||
                                               plataforma == QLatin1String("wayland")] {
        if (comBarramento)
            QDBusConnection::sessionBus();
    });
    // The pictures of the splash and of the main window are drawn meanwhile too.
    TFrmsplash::antecipaDesenho();
    antecipaImagensShell();
    const auto aguardaDesenhos = qScopeGuard([] {
        TFrmsplash::aguardaDesenho();
        aguardaImagensShell();
    });
    instalaTraducoesQt();
    return executaPrograma(antes);
}

} // namespace qov
