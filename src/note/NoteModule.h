#pragma once

// The note's pages as a module of their own (libtokobalans-note), which the command-line
// program loads only for its note command: the program links QtCore only and starts without
// QtGui, and only the note needs fonts and a PDF writer.

#include "common/PrivateModule.h"
#include "note/CalculationNote.h"

#include <cstddef>

class QCoreApplication;

namespace toko {

// Raised whenever the table below or the note's types change shape.
inline constexpr int NoteModuleAbi = 2;
inline constexpr const char *NoteModuleEntry = "tokobalansNoteModule";

struct NoteModule {
    PrivateModuleHeader header;
    int abi;
    std::size_t noteSize; // sizeof(CalculationNote) where the module was built
    // The application object the pages need (a QGuiApplication); created before any other.
    QCoreApplication *(*createApplication)(int &argc, char **argv);
    NoteWriteResult (*writePdf)(const CalculationNote &note, const QString &path);
};

} // namespace toko

extern "C" const toko::NoteModule *tokobalansNoteModule();
