#pragma once

#include "sales/ui/RecordDialog.h"

class QLabel;

// A customer's delivery site ("Shipping Site Detail Form") over the current
// row of dmSales->cdsSitesByCust, with the customer's name above it.
// While it is shown it follows the sites' scrolls: a new site is editable;
// an existing one is read again from the database and is read-only to an
// employee of level 1 or less who heads neither his department nor his
// branch. "Delete" deletes the site at once (no question); "Back" closes.
class TfmCustSiteDetail : public TRecordDialog {
    Q_OBJECT
public:
    explicit TfmCustSiteDetail(QWidget* parent = nullptr);
    ~TfmCustSiteDetail() override;

    QLabel* lblCustomer;
    QPushButton* btnDelete;
    QPushButton* btnBack;
    bool EditingIsAllowed = true;

    void btnDeleteClick();

protected:
    void saved(bool newRecord) override;
    void setButtons() override;
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void SiteAfterScroll();
    struct Hooks;
    std::unique_ptr<Hooks> m_hooks;
};
