#include "platform/dataset/ClientDataSet.h"

#include <QScopedValueRollback>

#include "platform/core/AppError.h"
#include "platform/core/UiText.h"
#include "platform/dataset/ClientDataSetPrivate.h"
#include "platform/dataset/DataProvider.h"
#include "platform/dataset/FieldValue.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <utility>

ClientDataSetPrivate::ClientDataSetPrivate(ClientDataSet* owner) : q(owner) {}

ClientDataSetPrivate::~ClientDataSetPrivate() = default;

void ClientDataSetPrivate::fail(const QString& message)
{
    throw AppError(message);
}

void ClientDataSetPrivate::openIfPending() const
{
    if (openPending)
        q->open();
    if (!changesAtNextUse.empty())
        makeWaitingChanges();
}

void ClientDataSetPrivate::makeWaitingChanges() const
{
    // The queue is taken whole before the first change runs: the calls a
    // change makes on the dataset find none waiting, and the changes are
    // made in the order given. One that fails leaves those after it waiting.
    std::vector<std::function<void()>> changes = std::exchange(changesAtNextUse, {});
    for (size_t c = 0; c < changes.size(); ++c) {
        try {
            changes[c]();
        } catch (...) {
            changesAtNextUse.insert(changesAtNextUse.begin(), std::make_move_iterator(changes.begin() + qsizetype(c) + 1),
                                    std::make_move_iterator(changes.end()));
            throw;
        }
    }
}

bool ClientDataSetPrivate::followed() const
{
    return !observers.empty() || std::any_of(details.begin(), details.end(), [](const ClientDataSetPrivate* detail) {
        return detail->state != DataSetState::Inactive;
    });
}

void ClientDataSetPrivate::checkActive() const
{
    openIfPending();
    if (state == DataSetState::Inactive)
        fail(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void ClientDataSetPrivate::checkInactive() const
{
    if (state != DataSetState::Inactive || openPending)
        fail(QStringLiteral("Cannot perform this operation on an open dataset"));
}

void ClientDataSetPrivate::checkCanModify() const
{
    checkActive();
    if (readOnly)
        fail(QStringLiteral("Cannot modify a read-only dataset"));
}

void ClientDataSetPrivate::fire(const ClientDataSet::Notify& handler)
{
    if (handler)
        handler(*q);
}

void ClientDataSetPrivate::notify(DataSetEvent event, const Field* field)
{
    const bool recordMoved = event != DataSetEvent::LayoutChanged && event != DataSetEvent::UpdateRecord
        && (event != DataSetEvent::FieldChanged || (field && !details.empty()));
    if (recordMoved) {
        for (ClientDataSetPrivate* detail : std::vector<ClientDataSetPrivate*>(details)) {
            if (event != DataSetEvent::FieldChanged || detail->isLinkField(*field))
                detail->masterChanged();
        }
    }
    // A change sent while controls are off is told as one of every record.
    const int alone = event == DataSetEvent::DataSetChanged ? std::exchange(alonePending, 0) : 0;
    const int removed = event == DataSetEvent::DataSetChanged ? std::exchange(removedPending, 0) : 0;
    if (disableCount > 0) {
        changedWhileDisabled = changedWhileDisabled || event != DataSetEvent::UpdateRecord;
        layoutChangedWhileDisabled = layoutChangedWhileDisabled || event == DataSetEvent::LayoutChanged;
        return;
    }
    const QScopedValueRollback told(aloneFrom, alone);
    const QScopedValueRollback toldRemoved(removedAt, removed);
    for (DataSetObserver* o : std::vector<DataSetObserver*>(observers))
        o->dataSetChanged(*q, event, field);
}

int ClientDataSetPrivate::currentPlace()
{
    ensureView();
    return current == NoRow ? 0 : pos + 1;
}

// ---------------------------------------------------------------------------

ClientDataSet::ClientDataSet(QObject* parent) : QObject(parent), d(std::make_unique<ClientDataSetPrivate>(this)) {}

ClientDataSet::~ClientDataSet()
{
    if (DataProvider* provider = d->liveProvider())
        provider->endFetch(*this);
    if (d->master)
        std::erase(d->master->d->details, d.get());
    for (ClientDataSetPrivate* detail : d->details) {
        // The detail shows every row again when it is next read.
        detail->master = nullptr;
        detail->linkParts = 0;
        detail->linkValues.clear();
        detail->linkEmpty = false;
        detail->invalidateView();
    }
    d->detachStore();
}

FieldDefs& ClientDataSet::fieldDefs()
{
    d->openIfPending();
    return d->fieldDefs;
}

const FieldDefs& ClientDataSet::fieldDefs() const
{
    d->openIfPending();
    return d->fieldDefs;
}

void ClientDataSetPrivate::fieldsChanged()
{
    static std::atomic<quint64> generations{0};
    fieldsGeneration = ++generations;
}

bool ClientDataSetPrivate::storeCalculatedWord(const Field& field, qint64 word)
{
    if (state != DataSetState::InternalCalc || field.m_kind != FieldKind::InternalCalc || field.m_slot < 0 || readRow < 0
        || !store)
        return false;
    store->table.setWord(readRow, field.m_slot, word);
    return true;
}

Field& ClientDataSetPrivate::createField(const QString& name, FieldType type, int size, FieldKind kind)
{
    if (name.trimmed().isEmpty())
        fail(QStringLiteral("A field needs a name"));
    if (q->findField(name))
        fail(QStringLiteral("Duplicate field name '%1'").arg(name));
    auto field = std::unique_ptr<Field>(new Field(*q, name, type, size, kind));
    Field& ref = *field;
    if (kind == FieldKind::Aggregate) {
        aggFields.push_back(std::move(field));
    } else {
        ref.m_index = int(fields.size());
        fields.push_back(std::move(field));
    }
    fieldsChanged();
    return ref;
}

Field& ClientDataSet::addField(const QString& name, FieldType type, int size, FieldKind kind)
{
    d->checkInactive();
    Field& f = d->createField(name, type, size, kind);
    d->notify(DataSetEvent::LayoutChanged);
    return f;
}

Field& ClientDataSet::addField(const FieldDef& def, FieldKind kind)
{
    Field& f = addField(def.name, def.type, def.size, kind);
    f.m_scale = def.scale;
    f.m_required = def.required;
    f.m_readOnly = def.readOnly;
    f.m_providerFlags = def.providerFlags;
    return f;
}

void ClientDataSet::removeField(Field& field)
{
    d->checkInactive();
    auto& list = field.fieldKind() == FieldKind::Aggregate ? d->aggFields : d->fields;
    std::erase_if(list, [&](const std::unique_ptr<Field>& f) { return f.get() == &field; });
    for (int i = 0; i < int(d->fields.size()); ++i)
        d->fields[size_t(i)]->m_index = i;
    d->fieldsChanged();
    d->notify(DataSetEvent::LayoutChanged);
}

void ClientDataSet::clearFields()
{
    d->checkInactive();
    d->fields.clear();
    d->aggFields.clear();
    d->fieldsChanged();
    d->notify(DataSetEvent::LayoutChanged);
}

int ClientDataSet::fieldCount() const
{
    d->openIfPending();
    return int(d->fields.size());
}

Field& ClientDataSet::field(int index) const
{
    d->openIfPending();
    if (index < 0 || index >= fieldCount())
        ClientDataSetPrivate::fail(QStringLiteral("Field index %1 out of range").arg(index));
    return *d->fields[size_t(index)];
}

Field* ClientDataSet::findField(const QString& name) const
{
    d->openIfPending();
    const auto nameOf = [](const std::unique_ptr<Field>& f) -> const QString& { return f->fieldName(); };
    if (const int i = indexOfName(d->fields, name, nameOf); i >= 0)
        return d->fields[size_t(i)].get();
    const int i = indexOfName(d->aggFields, name, nameOf);
    return i < 0 ? nullptr : d->aggFields[size_t(i)].get();
}

quint64 ClientDataSet::fieldsGeneration() const
{
    return d->fieldsGeneration;
}

Field& ClientDataSet::fieldByName(const QString& name) const
{
    Field* f = findField(name);
    if (!f)
        ClientDataSetPrivate::fail(QStringLiteral("Field '%1' not found").arg(name));
    return *f;
}

// ---------------------------------------------------------------------------
// Opening and closing

void ClientDataSetPrivate::prepareViews()
{
    bindFields();
    state = DataSetState::Browse;
    filterReady = false;
    if (filtered) {
        filterExpression = parseFilter(filterText);
        filterReady = true;
    }
    rebuildOrder();
    linkEmpty = linkParts > 0 && masterHasNoRecord();
    linkValues = linkParts > 0 && !linkEmpty ? currentLinkValues() : std::vector<QVariant>();
    invalidateView();
    ensureView();
}

void ClientDataSetPrivate::openWithStore()
{
    prepareViews();
    setPosition(0);
    bof = true;
    eof = rows().empty();
    fire(q->afterOpen);
    fire(q->afterScroll);
    notify(DataSetEvent::Opened);
}

void ClientDataSet::open()
{
    d->openPending = false;
    if (active())
        return;
    d->fire(beforeOpen);
    // A handler opened it meanwhile (a detail whose master's opening opens
    // its details): that opening stands.
    if (d->state != DataSetState::Inactive)
        return;
    if (d->liveProvider()) {
        d->installPacket(d->fetchFirstPacket());
    } else if (!d->store) {
        ClientDataSetPrivate::fail(QStringLiteral("Missing data provider or data packet"));
    }
    try {
        d->openWithStore();
    } catch (...) {
        d->state = DataSetState::Inactive;
        throw;
    }
    d->fetchAllWhenOrderedOrFiltered();
}

void ClientDataSet::openOnFirstUse()
{
    if (d->openPending || d->state != DataSetState::Inactive)
        return;
    // A screen showing it or an open detail following it would be told of
    // an opening: they get it now.
    if (d->liveProvider() && !d->followed())
        d->openPending = true;
    else
        open();
}

void ClientDataSet::changeAtNextUse(std::function<void()> change)
{
    if (!change)
        return;
    const bool cloned = d->store && d->store->cursors.size() > 1; // a clone reads the rows without asking it
    if (d->state == DataSetState::Inactive || d->openPending || d->followed() || cloned) {
        d->openIfPending(); // those waiting go first
        change();
        return;
    }
    d->changesAtNextUse.push_back(std::move(change));
}

void ClientDataSet::refreshOnNextUse()
{
    if (d->openPending || d->state == DataSetState::Inactive)
        return;
    if (d->followed() || !d->liveProvider() || d->state != DataSetState::Browse || changeCount() > 0) {
        refresh();
        return;
    }
    close();
    openOnFirstUse();
}

void ClientDataSet::close()
{
    d->openPending = false; // never opened: nothing to close
    if (!active())
        return;
    d->fire(beforeClose);
    d->discardEdit();
    if (d->moreRows && d->liveProvider())
        d->liveProvider()->endFetch(*this); // no more packets: the provider's query can close
    d->moreRows = false;
    d->state = DataSetState::Inactive;
    d->ownRows.clear();
    d->inView.clear();
    d->viewValid = false;
    d->source.reset();
    d->pos = -1;
    d->current = ClientDataSetPrivate::NoRow;
    d->fire(afterClose);
    d->notify(DataSetEvent::Closed);
}

bool ClientDataSet::active() const
{
    d->openIfPending();
    return d->state != DataSetState::Inactive;
}

bool ClientDataSet::hasRows() const
{
    return active() && !isEmpty();
}

ClientDataSet& ClientDataSet::opened()
{
    if (!active())
        open();
    return *this;
}

void ClientDataSet::setActive(bool on)
{
    on ? open() : close();
}

DataSetState ClientDataSet::state() const
{
    d->openIfPending();
    return d->state;
}

// ---------------------------------------------------------------------------
// Cursor

void ClientDataSetPrivate::scrollTo(int newPos)
{
    fire(q->beforeScroll);
    setPosition(newPos);
    fire(q->afterScroll);
    notify(DataSetEvent::Scrolled);
}

void ClientDataSet::first()
{
    d->checkActive();
    checkBrowseMode();
    d->ensureView();
    d->scrollTo(d->rows().empty() ? -1 : 0);
    d->bof = true;
    d->eof = d->rows().empty();
}

void ClientDataSet::last()
{
    d->checkActive();
    checkBrowseMode();
    d->ensureView();
    d->fetchUntil(std::numeric_limits<int>::max());
    d->scrollTo(int(d->rows().size()) - 1);
    d->eof = true;
    d->bof = d->rows().empty();
}

void ClientDataSet::next()
{
    moveBy(1);
}

void ClientDataSet::prior()
{
    moveBy(-1);
}

int ClientDataSet::moveBy(int distance)
{
    d->checkActive();
    checkBrowseMode();
    d->ensureView();
    const int from = d->pos;
    const int target = from + distance;
    if (distance > 0)
        d->fetchUntil(target);
    const int size = int(d->rows().size());
    const int to = size == 0 ? -1 : std::clamp(target, 0, size - 1);
    if (to != from)
        d->scrollTo(to);
    if (distance != 0 || size == 0) {
        // Bof and Eof tell that a move tried to go past the first or last row.
        d->bof = size == 0 || target < 0;
        d->eof = size == 0 || target >= size;
    }
    return to - from;
}

int ClientDataSet::recNo() const
{
    d->ensureView();
    return d->pos + 1;
}

void ClientDataSet::setRecNo(int recNo)
{
    d->checkActive();
    checkBrowseMode();
    d->ensureView();
    if (d->rows().empty())
        return;
    const int to = std::clamp(recNo - 1, 0, int(d->rows().size()) - 1);
    if (to != d->pos)
        d->scrollTo(to);
    d->bof = d->eof = false;
}

int ClientDataSet::recordCount() const
{
    if (!active())
        return 0;
    d->ensureView();
    return int(d->rows().size());
}

bool ClientDataSet::bof() const
{
    return !active() || d->bof;
}

bool ClientDataSet::eof() const
{
    if (!active())
        return true;
    d->ensureView();
    return d->eof || d->rows().empty();
}

bool ClientDataSet::isEmpty() const
{
    return recordCount() == 0 && d->state != DataSetState::Insert;
}

Bookmark ClientDataSet::bookmark() const
{
    d->ensureView();
    return Bookmark{d->current};
}

bool ClientDataSet::bookmarkValid(const Bookmark& b) const
{
    if (!active() || !b.isValid() || !d->store->isAlive(b.row))
        return false;
    d->ensureView();
    return d->posOf(b.row) >= 0;
}

Bookmark ClientDataSet::bookmarkAt(int recNo) const
{
    if (!active())
        return {};
    d->ensureView();
    return recNo >= 1 && recNo <= int(d->rows().size()) ? Bookmark{d->rows()[recNo - 1]} : Bookmark{};
}

int ClientDataSet::recNoOf(const Bookmark& b) const
{
    return bookmarkValid(b) ? d->posOf(b.row) + 1 : 0;
}

void ClientDataSet::gotoBookmark(const Bookmark& b)
{
    d->checkActive();
    checkBrowseMode();
    if (!bookmarkValid(b))
        ClientDataSetPrivate::fail(QStringLiteral("Record not found"));
    d->scrollTo(d->posOf(b.row));
    d->bof = d->eof = false;
}

// ---------------------------------------------------------------------------
// Editing

void ClientDataSet::edit()
{
    d->checkCanModify();
    if (d->state == DataSetState::Edit || d->state == DataSetState::Insert)
        return;
    d->ensureView();
    if (d->current < 0)
        ClientDataSetPrivate::fail(QStringLiteral("Cannot perform this operation on an empty dataset"));
    d->fire(beforeEdit);
    d->buffer.assign(size_t(d->store->stride()), QVariant());
    d->loaded.assign(size_t(d->store->stride()), 0); // values come from the row as they are read
    d->editRow = d->current;
    d->modified = false;
    d->state = DataSetState::Edit;
    d->bufferChanged();
    d->fire(afterEdit);
    d->notify(DataSetEvent::StateChanged);
}

void ClientDataSetPrivate::beginInsert(bool append)
{
    checkCanModify();
    q->checkBrowseMode();
    ensureView();
    fire(q->beforeInsert);
    fire(q->beforeScroll);
    buffer.assign(size_t(store->stride()), QVariant());
    loaded.assign(size_t(store->stride()), 1);
    for (const auto& f : fields) {
        if (f->m_slot >= 0 && !f->m_default.isNull())
            buffer[size_t(f->m_slot)] = converted(*f, f->m_default);
    }
    if (master && !linkEmpty) {
        for (int i = 0; i < linkParts; ++i)
            buffer[size_t(order.parts[size_t(i)].column)] = linkValues[size_t(i)];
    }
    editRow = NoRow;
    insertBefore = append ? NoRow : current;
    state = DataSetState::Insert;
    bufferChanged();
    try {
        fire(q->onNewRecord);
    } catch (...) {
        discardEdit();
        throw;
    }
    modified = false;
    fire(q->afterInsert);
    fire(q->afterScroll);
    notify(DataSetEvent::StateChanged);
    // The controls show the new record, not the one the cursor was on.
    notify(DataSetEvent::RecordChanged);
}

void ClientDataSet::append()
{
    d->beginInsert(true);
}

void ClientDataSet::insert()
{
    d->beginInsert(false);
}

namespace {
[[noreturn]] void failRequired(const Field& field)
{
    throw AppError(uiText("Field '%1' must have a value").arg(uiCaption(field.displayLabel())));
}
}

void ClientDataSetPrivate::validateRequired()
{
    for (const auto& f : fields) {
        if (f->m_kind == FieldKind::Data && f->m_required && bufferCell(f->m_slot).isNull())
            failRequired(*f);
    }
}

void ClientDataSetPrivate::validateRequired(const std::vector<QVariant>& cells) const
{
    for (const auto& f : fields) {
        if (f->m_kind == FieldKind::Data && f->m_required && size_t(f->m_slot) < cells.size() && cells[size_t(f->m_slot)].isNull())
            failRequired(*f);
    }
}

void ClientDataSetPrivate::validateRequired(const ColumnTable& rows, int row) const
{
    for (const auto& f : fields) {
        if (f->m_kind == FieldKind::Data && f->m_required && f->m_slot < rows.columnCount() && rows.isNull(row, f->m_slot))
            failRequired(*f);
    }
}

void ClientDataSetPrivate::runInternalCalc(RowId key)
{
    const bool hasInternal = std::any_of(fields.begin(), fields.end(), [](const auto& f) {
        return f->m_kind == FieldKind::InternalCalc;
    });
    if (!hasInternal || !q->onCalcFields)
        return;
    ReadRowScope scope(*this, key, DataSetState::InternalCalc);
    q->onCalcFields(*q);
}

void ClientDataSetPrivate::writeBuffer()
{
    if (state == DataSetState::Edit && !store->isAlive(editRow))
        fail(QStringLiteral("The record being edited was deleted"));
    validateRequired();
    runInternalCalc(BufferKey);
    if (store->hasUniqueIndex()) {
        for (int c = 0; c < store->stride(); ++c)
            bufferCell(c);
    }
    if (const NamedIndex* ix = store->findKeyViolation(buffer.data(), editRow))
        fail(QStringLiteral("Key violation (index %1)").arg(ix->name));
    operating = true;
    try {
        if (state == DataSetState::Insert) {
            const RowId row = store->insertRow(buffer, insertBefore);
            const int p = posOf(row);
            setPosition(p >= 0 ? p : pos);
        } else {
            store->modifyRow(editRow, buffer.data(), loaded.data());
        }
    } catch (...) {
        operating = false;
        throw;
    }
    operating = false;
}

void ClientDataSet::post()
{
    d->checkActive();
    if (d->state != DataSetState::Edit && d->state != DataSetState::Insert)
        return;
    const int from = d->state == DataSetState::Insert ? -1 : d->currentPlace();
    d->notify(DataSetEvent::UpdateRecord);
    d->fire(beforePost);
    for (;;) {
        try {
            d->writeBuffer();
            break;
        } catch (const AbortError&) {
            throw;
        } catch (const AppError& e) {
            if (!onPostError)
                throw;
            DataAction action = DataAction::Fail;
            onPostError(*this, e, action);
            if (action == DataAction::Retry)
                continue;
            if (action == DataAction::Abort)
                throw AbortError();
            throw;
        }
    }
    d->buffer.clear();
    d->editRow = ClientDataSetPrivate::NoRow;
    d->state = DataSetState::Browse;
    d->modified = false;
    d->bof = d->eof = false;
    // The post changed the posted record alone, unless a handler went on
    // to another record or changed others.
    const RowId posted = d->current;
    const quint64 written = d->store->version;
    d->fire(afterPost);
    d->notify(DataSetEvent::StateChanged);
    if (d->current == posted && d->store->version == written)
        d->alonePending = from;
    d->notify(DataSetEvent::DataSetChanged);
}

int ClientDataSet::changedRecordFrom() const
{
    return d->aloneFrom;
}

int ClientDataSet::removedRecordAt() const
{
    return d->removedAt;
}

void ClientDataSetPrivate::discardEdit()
{
    buffer.clear();
    editRow = NoRow;
    modified = false;
    if (state == DataSetState::Edit || state == DataSetState::Insert)
        state = DataSetState::Browse;
    bufferChanged();
}

void ClientDataSet::cancel()
{
    if (d->state != DataSetState::Edit && d->state != DataSetState::Insert)
        return;
    const bool inserting = d->state == DataSetState::Insert;
    d->fire(beforeCancel);
    d->discardEdit();
    d->fire(afterCancel);
    if (inserting)
        d->fire(afterScroll);
    d->notify(DataSetEvent::StateChanged);
    d->notify(DataSetEvent::RecordChanged);
}

void ClientDataSet::deleteRecord()
{
    d->checkCanModify();
    if (d->state == DataSetState::Insert) {
        cancel();
        return;
    }
    d->ensureView();
    if (d->current < 0)
        ClientDataSetPrivate::fail(QStringLiteral("Cannot perform this operation on an empty dataset"));
    d->fire(beforeDelete);
    d->fire(beforeScroll);
    d->discardEdit();
    d->deleteNestedRows();
    const bool wasLast = d->pos == int(d->rows().size()) - 1;
    const int place = d->currentPlace();
    d->operating = true;
    try {
        d->store->deleteRow(d->current);
    } catch (...) {
        d->operating = false;
        throw;
    }
    d->operating = false;
    const quint64 deleted = d->store->version;
    d->bof = d->pos <= 0;
    d->eof = wasLast || d->rows().empty();
    d->fire(afterDelete);
    d->fire(afterScroll);
    // The delete took the record alone out of the view, unless a handler
    // went on to change others.
    if (d->store->version == deleted)
        d->removedPending = place;
    d->notify(DataSetEvent::DataSetChanged);
}

void ClientDataSet::updateRecord()
{
    d->checkActive();
    if (d->state == DataSetState::Edit || d->state == DataSetState::Insert)
        d->notify(DataSetEvent::UpdateRecord);
}

void ClientDataSet::checkBrowseMode()
{
    d->checkActive();
    if (d->state != DataSetState::Edit && d->state != DataSetState::Insert)
        return;
    d->notify(DataSetEvent::UpdateRecord);
    if (d->modified)
        post();
    else
        cancel();
}

void ClientDataSet::appendRecord(const QVariantList& values)
{
    append();
    postValues(values);
}

void ClientDataSet::insertRecord(const QVariantList& values)
{
    insert();
    postValues(values);
}

// Fills the new record's fields in order (an invalid value leaves the field
// as it is) and posts it; a failure cancels the record.
void ClientDataSet::postValues(const QVariantList& values)
{
    try {
        for (int i = 0; i < values.size() && i < fieldCount(); ++i) {
            if (values[i].isValid())
                field(i).setValue(values[i]);
        }
        post();
    } catch (...) {
        cancel();
        throw;
    }
}

bool ClientDataSet::modified() const
{
    return d->modified;
}

bool ClientDataSet::editing() const
{
    return d->state == DataSetState::Edit || d->state == DataSetState::Insert;
}

bool ClientDataSet::hasPendingChanges() const
{
    return active() && (editing() || changeCount() > 0);
}

bool ClientDataSet::appending() const
{
    return d->state == DataSetState::Insert && d->insertBefore == ClientDataSetPrivate::NoRow;
}

bool ClientDataSet::readOnly() const
{
    return d->readOnly;
}

void ClientDataSet::setReadOnly(bool readOnly)
{
    d->openIfPending();
    if (readOnly && active())
        checkBrowseMode();
    const bool changed = readOnly != d->readOnly;
    d->readOnly = readOnly;
    // Controls and navigators enable themselves by it.
    if (changed && active())
        d->notify(DataSetEvent::StateChanged);
}

void ClientDataSet::emptyDataSet()
{
    d->checkActive();
    d->discardEdit();
    d->operating = true;
    d->store->removeAll();
    d->operating = false;
    d->setPosition(-1);
    d->bof = d->eof = true;
    d->notify(DataSetEvent::DataSetChanged);
}

void ClientDataSet::disableControls()
{
    ++d->disableCount;
}

void ClientDataSet::enableControls()
{
    if (d->disableCount == 0)
        return;
    if (--d->disableCount == 0 && d->changedWhileDisabled) {
        d->changedWhileDisabled = false;
        if (std::exchange(d->layoutChangedWhileDisabled, false)) {
            d->alonePending = d->removedPending = 0;
            d->notify(DataSetEvent::LayoutChanged);
        }
        d->notify(DataSetEvent::DataSetChanged);
    }
    d->alonePending = d->removedPending = 0;
}

bool ClientDataSet::controlsDisabled() const
{
    return d->disableCount > 0;
}

// ---------------------------------------------------------------------------
// Observers, provider

void ClientDataSet::addObserver(DataSetObserver* observer)
{
    if (std::find(d->observers.begin(), d->observers.end(), observer) == d->observers.end())
        d->observers.push_back(observer);
}

void ClientDataSet::removeObserver(DataSetObserver* observer)
{
    std::erase(d->observers, observer);
}

QString ClientDataSet::providerName() const
{
    return d->providerName;
}

void ClientDataSet::setProviderName(const QString& name)
{
    d->providerName = name;
}

DataProvider* ClientDataSet::provider() const
{
    return d->liveProvider();
}

void ClientDataSet::setProvider(DataProvider* provider)
{
    d->openIfPending();
    d->providerRef = provider;
    d->providerLifetime = provider ? provider->lifetime() : std::weak_ptr<const int>();
}

QVariant ClientDataSet::param(const QString& name) const
{
    return d->params.value(name);
}

void ClientDataSet::setParam(const QString& name, const QVariant& value)
{
    d->openIfPending();
    d->params.insert(name, value);
}

QVariantMap ClientDataSet::params() const
{
    return d->params;
}

void ClientDataSet::clearParams()
{
    d->params.clear();
}

int ClientDataSet::applyUpdates(int maxErrors)
{
    if (!d->liveProvider())
        ClientDataSetPrivate::fail(QStringLiteral("Missing data provider"));
    checkBrowseMode();
    d->fire(beforeApplyUpdates);
    const int errors = d->nested.empty() ? d->liveProvider()->applyUpdates(*this, maxErrors) : d->applyWithNested(maxErrors);
    d->fire(afterApplyUpdates);
    return errors;
}

// ---------------------------------------------------------------------------
// Nested details

void ClientDataSet::addNestedDetail(ClientDataSet& detail)
{
    if (detail.masterSource() != this)
        ClientDataSetPrivate::fail(QStringLiteral("A nested detail must have this dataset as its master source"));
    if (std::find(d->nested.begin(), d->nested.end(), &detail) == d->nested.end())
        d->nested.emplace_back(&detail);
}

void ClientDataSet::removeNestedDetail(ClientDataSet& detail)
{
    std::erase(d->nested, &detail);
}

QList<ClientDataSet*> ClientDataSet::nestedDetails() const
{
    QList<ClientDataSet*> list;
    for (const QPointer<ClientDataSet>& detail : d->nested) {
        if (detail)
            list.append(detail);
    }
    return list;
}

int ClientDataSetPrivate::applyPartOf(ApplyPart part, int maxErrors)
{
    const ApplyPart previous = std::exchange(applyPart, part);
    try {
        const int errors = q->changeCount() > 0 ? liveProvider()->applyUpdates(*q, maxErrors) : 0;
        applyPart = previous;
        return errors;
    } catch (...) {
        applyPart = previous;
        throw;
    }
}

// The master's new and changed rows before the detail rows that may refer
// to them; the master's deleted rows after the detail rows deleted with them.
int ClientDataSetPrivate::applyWithNested(int maxErrors)
{
    if (const int errors = applyPartOf(ApplyPart::InsertsAndChanges, maxErrors))
        return errors;
    for (ClientDataSet* detail : q->nestedDetails()) {
        if (detail->changeCount() == 0)
            continue;
        if (const int errors = detail->applyUpdates(maxErrors))
            return errors;
    }
    return applyPartOf(ApplyPart::Deletes, maxErrors);
}

// The detail rows of the record being deleted go with it.
void ClientDataSetPrivate::deleteNestedRows()
{
    for (ClientDataSet* detail : q->nestedDetails()) {
        ClientDataSetPrivate& dd = *detail->d;
        if (!detail->active() || dd.master != q || dd.linkParts == 0)
            continue;
        detail->checkBrowseMode();
        const std::vector<QVariant> key = dd.currentLinkValues();
        SortedRows& rows = *dd.store->sortedRows(dd.order);
        dd.store->ensureBuilt(rows);
        const auto [first, end] = dd.store->runOf(rows.rows, dd.order, key.data(), int(key.size()));
        std::vector<RowId> linked;
        for (auto it = rows.rows.at(first); int(linked.size()) < end - first; ++it)
            linked.push_back(*it);
        dd.operating = true;
        for (RowId r : linked)
            dd.store->deleteRow(r);
        dd.operating = false;
        dd.resyncKeepingCurrent();
    }
}
