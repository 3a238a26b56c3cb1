#pragma once

class QFileDialog;

namespace platform {

// Makes a file dialog of the program's: the toolkit's own dialog (a desktop's in-process dialog
// would read the files it lists to guess their types), whose file types and icons are told from
// the names alone. No file a dialog lists is opened: closing a descriptor of the review history
// would drop the locks the history relies on, and a large or slow file would stall the listing.
void prepareFileDialog(QFileDialog& dialog);

} // namespace platform
