#pragma once

// Qt's own texts (the buttons of message boxes and of Qt's standard dialogs:
// OK, Cancel, Yes, No) in the interface language. Arabic: the translations
// that come with Qt ("qtbase_ar" in Qt's translations folder), without
// keyboard mnemonics, as every Arabic caption; a standard button the caption
// dictionary names (Cancel, OK) takes the program's own word for it. English:
// Qt's own texts.
//
// Installs the Arabic translations (arabic) or removes them; does nothing
// without an application object. Returns whether they are installed: false
// also when Qt's Arabic translations are not on this machine, and Qt's
// texts then stay English. User-interface thread only.
bool InstallQtTranslations(bool arabic);
