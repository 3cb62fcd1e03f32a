/*
 * Edits the photos of the current part directly in the shared dataset dmMain->cdsPhotos. The grid
 * and the image read through the same data source, so moving in the grid changes the picture.
 * Loading a file and pasting both end in putPicture, which chooses the row and writes the bytes;
 * Save then sends the changes on and Cancel drops them. The dataset is reopened whenever the
 * window shows, so the caller must have made the wanted part current in cdsInvParts by then.
 */
#include "inventory/ui/PartPhotoForm.h"

#include "foundation/Translate.h"
#include "inventory/ui/PartFormUtil.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DialogSeam.h"
#include "sales/ui/SalesUi.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfmPartPhoto::TfmPartPhoto(QWidget* parent) : LanguageDialog(parent)
{
    setObjectName(QStringLiteral("fmPartPhoto"));
    setWindowTitle(QStringLiteral("Part Photo Form"));
    DataSource1 = new DataSource(dmMain->cdsPhotos, this);
    DBGrid1 = PartForms::Grid(this, "DBGrid1", DataSource1, {{"DESCRIPTION", "Photo name"}});
    // PartForms::Grid returns a read-only grid that selects whole rows; photo names are typed in
    // this one, so both settings are replaced.
    DBGrid1->setReadOnly(false);
    DBGrid1->setOptions(DBGrid::Option::Titles | DBGrid::Option::Editing);
    DBGrid1->installEventFilter(this);
    Image1 = new DBImage(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setDataSource(DataSource1);
    Image1->setDataField(QStringLiteral("PHOTO"));
    Image1->setScaledContents(true);
    Image1->setMinimumSize(260, 220);
    lblPart = new QLabel(this);
    lblDescription = new QLabel(this);
    btnLoadFromFile = PartForms::Button(this, "btnLoadFromFile", "Load From File");
    btnPaste = PartForms::Button(this, "btnPaste", "Clip board paste");
    btnSave = PartForms::Button(this, "btnSave", "&Save");
    btnCancel = PartForms::Button(this, "btnCancel", "&Cancel");
    auto* pictures = new QHBoxLayout;
    pictures->addWidget(DBGrid1, 1);
    pictures->addWidget(Image1, 2);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {btnLoadFromFile, btnPaste})
        buttons->addWidget(b);
    buttons->addStretch();
    for (QPushButton* b : {btnSave, btnCancel})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblPart);
    layout->addWidget(lblDescription);
    layout->addLayout(pictures, 1);
    layout->addLayout(buttons);
    const std::pair<QPushButton*, void (TfmPartPhoto::*)()> clicks[] = {{btnLoadFromFile, &TfmPartPhoto::btnLoadFromFileClick},
                                                                         {btnPaste, &TfmPartPhoto::btnPasteClick},
                                                                         {btnSave, &TfmPartPhoto::btnSaveClick},
                                                                         {btnCancel, &TfmPartPhoto::btnCancelClick}};
    // The lambda copies the member pointer, because the loop's variables are gone by the time a
    // button is clicked.
    for (const auto& [b, handler] : clicks)
        connect(b, &QPushButton::clicked, this, [this, handler] { runFormAction([this, handler] { (this->*handler)(); }); });
    resize(640, 380);
}

TfmPartPhoto::~TfmPartPhoto() = default;

void TfmPartPhoto::showEvent(QShowEvent* event)
{
    LanguageDialog::showEvent(event);
    runFormAction([this] {
        ClientDataSet& photos = *dmMain->cdsPhotos;
        // Closed first so that the rows are read anew for the part now current, not kept from an
        // earlier opening.
        photos.close();
        photos.open();
        const ClientDataSet& parts = *dmMain->cdsInvParts;
        lblPart->setText(TranslateMessageText(QStringLiteral("Photos For Part #:")) + QStringLiteral(" ")
                         + parts.fieldByName(QStringLiteral("PART_ID")).asString());
        lblDescription->setText(TranslateMessageText(QStringLiteral("Part description:")) + QStringLiteral(" ")
                                + parts.fieldByName(QStringLiteral("DESCRIPTION")).asString());
    });
}

void TfmPartPhoto::closeEvent(QCloseEvent* event)
{
    LanguageDialog::closeEvent(event);
    dmMain->cdsPhotos->close();
}

bool TfmPartPhoto::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == DBGrid1 && event->type() == QEvent::FocusOut) {
        // The focus has already left when FocusOut arrives, so it cannot be refused, only taken
        // back. It is let go unless LeaveGrid asks to keep the user here.
        bool stay = false;
        runFormAction([this, &stay] { stay = !LeaveGrid(); });
        if (stay)
            DBGrid1->setFocus();
    }
    return LanguageDialog::eventFilter(watched, event);
}

// Holds back only a row still being inserted whose name is blank; a name of spaces counts as
// blank. Yes keeps the row and returns false, so the name can be typed; No cancels the row
// together with any picture put into it.
bool TfmPartPhoto::LeaveGrid()
{
    ClientDataSet& photos = *dmMain->cdsPhotos;
    if (photos.state() != DataSetState::Insert || !photos.fieldByName(QStringLiteral("DESCRIPTION")).asString().trimmed().isEmpty())
        return true;
    if (Dialogs::instance().askYesNo({}, TranslateMessageText(QStringLiteral("You need to enter a picture name. Add a name?"))))
        return false;
    photos.cancel();
    return true;
}

void TfmPartPhoto::putPicture(const QByteArray& bytes)
{
    ClientDataSet& photos = *dmMain->cdsPhotos;
    // An empty list gets a new row and a row merely browsed is opened for editing. A row already
    // in Insert or Edit is used as it stands, so an insert under way is not started a second time.
    if (photos.isEmpty() && photos.state() != DataSetState::Insert)
        photos.append();
    else if (photos.state() == DataSetState::Browse)
        photos.edit();
    photos.fieldByName(QStringLiteral("PHOTO")).setValue(bytes);
    // A photo that already existed is posted at once, a new one only if it has a name. A picture
    // pasted into an empty list thus stays in Insert without a name, the state in which LeaveGrid
    // asks for one.
    if (photos.state() == DataSetState::Edit || !photos.fieldByName(QStringLiteral("DESCRIPTION")).asString().isEmpty())
        photos.post();
}

void TfmPartPhoto::btnLoadFromFileClick()
{
    const QString path = Dialogs::instance().openFileName(TranslateMessageText(QStringLiteral("Load From File")), QString(),
                                                          TranslateMessageText(QStringLiteral("Pictures"))
                                                              + QStringLiteral(" (*.jpg *.jpeg *.png *.bmp *.gif)"));
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(TranslateMessageText(QStringLiteral("The file could not be read")) + QStringLiteral(": ") + path
                       + QStringLiteral(" (") + file.errorString() + QStringLiteral(")"));
    // The file's bytes are stored as read, so a JPEG stays a JPEG.
    putPicture(file.readAll());
}

void TfmPartPhoto::btnPasteClick()
{
    const QImage picture = QApplication::clipboard()->image();
    // The clipboard gives a null image when it holds no picture, such as plain text; the photo is
    // then left as it was.
    if (picture.isNull())
        return;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A clipboard image is pixels without a file format, so it is encoded as PNG, which loses
    // nothing, to become bytes like those of a file.
    picture.save(&buffer, "PNG");
    putPicture(bytes);
}

// Does not close the window itself: after a refused save the user is told and can go on from
// there.
void TfmPartPhoto::btnSaveClick()
{
    if (!SalesUi::PostAndApply(*dmMain->cdsPhotos))
        SalesUi::ShowNotSaved();
}

void TfmPartPhoto::btnCancelClick()
{
    SalesUi::DropChanges(*dmMain->cdsPhotos);
}
