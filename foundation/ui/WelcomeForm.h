#pragma once

#include "foundation/ui/TranslateUi.h"

#include <QDialog>

class QTextBrowser;

// The welcome screen (title "Welcome"), shown once on the first run:
// the maker's name and line of work, a welcome text ("welcomeText"), and
// "&Ok". It switches its language when shown and takes the language message
// (FormLanguage); the welcome text follows: the Arabic text while the form
// is Arabic, the English one otherwise.
class TfmWelcome : public QDialog, public FormLanguage {
    Q_OBJECT

public:
    explicit TfmWelcome(QWidget* parent = nullptr);
    ~TfmWelcome() override;

protected:
    void customEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void showWelcomeText();

    QTextBrowser* m_text;
};
