#pragma once
// Run-wide lists shared by the critique engine, the error list panel and the
// chapter windows; one instance each lives from start to end of the program.
#include <QStringList>

namespace qov {

// For each item of the run, in order of addition, its field names joined by
// ";"; the scratch list receives one item's names split on request.
struct TCamposFocus {
    QStringList campos;
    QStringList nomes;
    void clear() { campos.clear(); nomes.clear(); }
    // Fills `nomes` with the field names of item `index` and answers them.
    const QStringList &separa(int index);
};

// Codes the user confirmed while a chapter window is open, with "T" or "F" in parallel.
struct TConfirmaErro {
    QStringList codigos;
    QStringList marcas;
    void clear() { codigos.clear(); marcas.clear(); }
    void adiciona(const QString &codigo, const QString &marca);
    bool confirmado(const QString &codigo) const;
};

TCamposFocus &CamposFocus();
TConfirmaErro &ConfirmaErro();

} // namespace qov
