#pragma once

#include <QString>

// The string table. Unknown ids give an empty string.
QString LoadString(int id);

// The pieces of the document template string (resource IDR_MAINFRAME), in their order.
enum class DocStringIndex {
    windowTitle = 0, // "Varnolet Windows Application"
    docName,         // "Varnol"
    fileNewName,     // "Varnol Document"
    filterName,      // "" (file choosers list all files)
    filterExt,       // ""
    regFileTypeId,   // "Varnol.Document"
    regFileTypeName, // "Varnol Document"
};
QString GetDocString(DocStringIndex index);
