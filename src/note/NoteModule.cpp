/*
 * Exports a constant table of build identification and two entry points: application creation and
 * PDF writing.
 */
#include "note/NoteModule.h"
#include "note/NotePages.h"

#include <QGuiApplication>

namespace {

QCoreApplication *createApplication(int &argc, char **argv)
{
    // Qt keeps references to argc and argv, so both must outlive the returned object.
    return new QGuiApplication(argc, argv);
}

const toko::NoteModule Module{{toko::PrivateModuleBuildId, sizeof(toko::NoteModule)}, toko::NoteModuleAbi,
    sizeof(toko::CalculationNote), createApplication, toko::writeNotePdf};

} // namespace

extern "C" Q_DECL_EXPORT const toko::NoteModule *tokobalansNoteModule()
{
    return &Module;
}
