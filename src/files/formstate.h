#pragma once

#include <QString>

namespace quorvane {

class Form;
class FormStateFile;
class MessageBox;

namespace ListTools {

// The form-state file of a window: directory, "/", the window's name and ".set"; empty for an
// empty directory, which names no file.
QString formStatePath(const Form& window, const QString& directory);

// Writes one record for every text box, check box, option button, list box and combo box of
// the window, in the order of its controls, replacing the earlier file once all is written.
// Every failed step is reported in an Abort/Retry/Ignore box.
void SaveFormState(const Form& window, const QString& directory, MessageBox& messages);

// Puts the records of the window's form-state file back into the controls of the same names,
// raising the Click of every list whose current item it sets. Does nothing when there is no
// such file. Every failed step is reported in an Abort/Retry/Ignore box.
void LoadFormState(const Form& window, const QString& directory, MessageBox& messages);

// The same through a given file object, so that tests can make a file operation fail.
void SaveFormState(const Form& window, const QString& directory, MessageBox& messages,
                   FormStateFile& file);
void LoadFormState(const Form& window, const QString& directory, MessageBox& messages,
                   FormStateFile& file);

} // namespace ListTools
} // namespace quorvane
