#pragma once
// The progress of a batch on a terminal: "qov: 120/5000 empresas" rewritten
// in place on standard error, shown only when standard error is a terminal so
// that logs and pipes get the result lines alone.
#include <QTextStream>

#include <unistd.h>

namespace qov::cli
{

class Andamento
{
public:
    explicit Andamento(QTextStream &err) : m_err(err), m_terminal(isatty(STDERR_FILENO) == 1) {}
    ~Andamento() { termina(); }

    void mostra(int feitas, int total)
    {
        if (!m_terminal)
            return;
        m_err << "\rqov: " << feitas << "/" << total << " empresas";
        m_err.flush();
        m_mostrado = true;
    }
    void termina()
    {
        if (m_mostrado)
            m_err << "\n";
        m_err.flush();
        m_mostrado = false;
    }

private:
    QTextStream &m_err;
    bool m_terminal;
    bool m_mostrado = false;
};

} // namespace qov::cli
