#include "engine/extract_rects.h"

#include "engine/check_block.h"
#include "engine/check_verdict.h"
#include "engine/enlarged_rects.h"
#include "engine/known_headers.h"
#include "engine/log.h"
#include "engine/payload_decoding.h"
#include "engine/rect_scanner.h"
#include "engine/rect_writer.h"
#include "engine/shown_name.h"
#include "shared/file_handle.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <new>
#include <optional>
#include <set>
#include <string>

namespace {

struct Run {
    OutputFolder folder;  // the caller's, telling through record_problem
    const OutputFolder& callers_folder;
    FoundRectList& rects;
    const char* password;  // nullptr when the user gave none
    std::string masked;    // the password as "*" characters, for the log
    ExtractionReport report;
    // Set when the files with stubs of a picture do not fit together (see
    // check_stubs).
    bool stubs_refused = false;
    uint64_t stub_files_bytes = 0;  // what the files with stubs need together
    uint64_t stub_margin = 0;
    uint64_t available = 0;
    // The paths files of this run were written at: a second file of one name
    // never replaces the first, nor counts twice.
    std::set<std::string> paths_written{};
    // The run decides every file as it would before writing it, and writes
    // none (a set made to check).
    bool checks_only = false;
};

// Keeps every problem the folder tells in the report, and passes it on to
// the caller's own `tell`.
void record_problem(void* context, const WriteProblemReport& told)
{
    Run& run = *static_cast<Run*>(context);
    RefusedName refused;
    refused.problem = told.problem;
    refused.path = told.path;
    refused.error = told.error;
    refused.needed = told.needed;
    refused.available = told.available;
    refused.margin = told.margin;
    run.report.names_refused.push_back(refused);
    if (run.callers_folder.tell)
        run.callers_folder.tell(run.callers_folder.context, told);
}

void log_incompatible()
{
    log_message(
        "Error rect found is not compatible with this program version "
        "(this program is version 1)\n");
}

uint16_t part_number(const FoundRect& rect) { return params_low(rect.header.params); }

// A rect the driver assembles as a part: PARTED_FILE without FORCE, HIDED or
// PATCH (a hidden part fails to unhide; normalisation drops PARTED_FILE of a
// patch), with VERSION_1. Asked of the flags as the scan found them.
bool assembled_as_part(const RectHeader& h)
{
    return (h.flags & PARTED_FILE) && (h.flags & VERSION_1) && !(h.flags & (FORCE | HIDED | PATCH));
}

// The parts of one parted file the list holds, and the check its parts
// carry (the first valid block among them).
struct PartsFound {
    std::set<uint32_t> numbers;
    RectCheck check;
};

// The parted files of the list with a part missing, in the order the scan
// found their names. A file whose parts carry a check block counts its parts
// by the block, the last ones too, and is refused by its check: nothing is
// written under its name. Others are parts missing as before.
void report_missing_parts(const FoundRectList& rects, ExtractionReport& report)
{
    std::map<std::string, PartsFound> parts;  // stored name -> what was found
    std::vector<std::string> order;
    for (uint32_t i = 0; i < rects.size(); ++i) {
        const FoundRect& rect = rects[i];
        if (!assembled_as_part(rect.header))
            continue;
        auto [at, added] = parts.try_emplace(rect.names.stored);
        if (added)
            order.push_back(rect.names.stored);
        at->second.numbers.insert(part_number(rect));
        if (at->second.check.read != CheckBlockRead::valid)
            at->second.check = rect_check(rect);
    }
    for (const std::string& name : order) {
        const PartsFound& found = parts[name];
        const bool checked = found.check.read == CheckBlockRead::valid;
        const uint32_t count =
            std::max(*found.numbers.rbegin() + 1, checked ? found.check.block.part_count : 0u);
        std::vector<uint32_t> missing;
        for (uint32_t k = 0; k < count; ++k)
            if (!found.numbers.count(k))
                missing.push_back(k);
        if (missing.empty())
            continue;
        if (!checked) {
            report.parts_missing.push_back({name, missing, found.numbers.count(0) != 0});
            continue;
        }
        RefusedFile refused;
        refused.name = name;
        refused.reason = CheckRefusal::parts_missing;
        refused.missing_parts = missing;
        refused.checked_name = found.check.block.name;
        report.refused_by_check.push_back(refused);
    }
}

// The numbers as the log and the messages list them: "1, 2, 6".
std::string number_list(const std::vector<uint32_t>& numbers)
{
    std::string list;
    for (size_t i = 0; i < numbers.size(); ++i)
        list += (i ? ", " : "") + std::to_string(numbers[i]);
    return list;
}

// The password step of one rect or part; false when the rect needs a
// password and there is none. `name` is the name as the log shows it.
bool decipher(Run& run, FoundRect& rect, const std::string& name)
{
    if (rect.header.flags & CRYPTED) {
        if (!run.password) {
            log_message("Error %s need to specify a crypt key (password)\n", name.c_str());
            return false;
        }
        log_message("Decrypting %s if your password '%s' is wrong the result too !\n", name.c_str(),
                    run.masked.c_str());
        decipher_with_password(&rect, run.password);
    }
    if (rect.header.flags & KR404_CRYPTED)
        decipher_with_home_key(&rect);
    return true;
}

// Tells that part `part` of `names`' file cannot be read, so the file is not
// written whole.
void part_unreadable(Run& run, const RectNames& names, uint32_t part);

// A parted file stopped at a part that cannot be read: told, and its
// earlier parts kept under its name only where the folder allows a file
// that is not whole (the desktop program).
void give_up_parted_file(Run& run, const RectNames& names, uint32_t part, OutputFile& file)
{
    if (part > 0)
        part_unreadable(run, names, part);
    if (run.folder.whole_files_only)
        file.placed.discard();
    else
        finish_output_file(file, false);
}

void part_unreadable(Run& run, const RectNames& names, uint32_t part)
{
    RefusedFile refused;
    refused.name = names.stored;
    refused.reason = CheckRefusal::part_unreadable;
    refused.missing_parts = {part};
    run.report.refused_by_check.push_back(refused);
}

// Index of the first rect that is part `part` of `stored`, or the list's size.
uint32_t find_part(const Run& run, const std::string& stored, uint16_t part)
{
    for (uint32_t c = 0; c < run.rects.size(); ++c) {
        const FoundRect& q = run.rects[c];
        if ((q.header.flags & PARTED_FILE) && part_number(q) == part && q.names.stored == stored)
            return c;
    }
    return run.rects.size();
}

// Says under which name a file whose stored name holds bytes a file name
// cannot take is written.
void log_name_used(const RectNames& names)
{
    if (names.replaces_bytes)
        log_message("%s written as %s\n", names.shown.c_str(), names.written.c_str());
}

void written(Run& run, const RectNames& names)
{
    run.report.files_written.push_back(names.written);
    run.paths_written.insert(path_in_folder(run.folder, names.written));
}

// True (told as written_in_this_run) when a file of this name came out of
// this run already.
bool written_before(Run& run, const RectNames& names)
{
    const std::string path = path_in_folder(run.folder, names.written);
    if (!run.folder.once_per_name || !run.paths_written.count(path))
        return false;
    tell_problem(run.folder, WriteProblem::written_in_this_run, path);
    return true;
}

// A folder that takes UTF-8 names writes the file under its check block's
// name; the log says so when that is not the stored name.
void use_checked_name(const Run& run, RectNames& names)
{
    if (!run.folder.utf8_names || names.checked.empty())
        return;
    names.written = names.checked;
    names.written_shown = shown_name(names.checked);
    names.replaces_bytes = names.written != names.stored;
}

// The file of `names` refused by its check: logged and reported. With
// keep_damaged its rects are to be written as NAME.damaged, given to
// `kept`; true then. `report` is the entry to fill (a new one when null).
bool refuse(Run& run, const RectNames& names, const RectCheck& check, CheckRefusal reason,
            RefusedFile* entry = nullptr)
{
    const std::string& name = names.shown;
    switch (reason) {
    case CheckRefusal::damaged:
        log_message("%s is damaged: the picture's pixels were changed, not written\n",
                    name.c_str());
        break;
    case CheckRefusal::wrong_password:
        log_message("%s: wrong password, not written\n", name.c_str());
        break;
    case CheckRefusal::parts_missing:
        log_message("%s: parts %s missing, not written\n", name.c_str(),
                    entry ? number_list(entry->missing_parts).c_str() : "");
        break;
    case CheckRefusal::versions_mixed:
    case CheckRefusal::part_unreadable: break;
    }
    if (!entry) {
        run.report.refused_by_check.push_back({});
        entry = &run.report.refused_by_check.back();
        entry->name = names.stored;
        entry->reason = reason;
        entry->checked_name = check.block.name;
    }
    if (!run.folder.keep_damaged)
        return false;
    entry->kept_as = names.written + ".damaged";
    return true;
}

// The names of a file written as `kept` (NAME.damaged) after its check
// refused it.
void keep_as_damaged(RectNames& names, const std::string& kept)
{
    names.written = kept;
    names.written_shown = shown_name(kept);
    names.replaces_bytes = true;
}

// The outcome of a file check as the report names a refusal.
CheckRefusal refusal_of(CheckOutcome outcome)
{
    return outcome == CheckOutcome::wrong_password ? CheckRefusal::wrong_password
                                                   : CheckRefusal::damaged;
}

RefusedFile* refused_entry(Run& run, const std::string& stored)
{
    for (RefusedFile& r : run.report.refused_by_check)
        if (r.name == stored)
            return &r;
    return nullptr;
}

// A rect whose stored payload is the file's own bytes: deciphering leaves it
// as it is. Such a file needs its whole-file checksum alone: the file holds
// every stored byte, so a changed byte fails it, and no password can be
// wrong; the payload checksums are what tells a damaged picture from a
// wrong password in an enciphered one.
bool is_plain(const FoundRect& rect)
{
    return (rect.header.flags & FORCE) || !(rect.header.flags & (CRYPTED | KR404_CRYPTED));
}

// The parts 0 ... count - 1 of `stored` the list holds, up to the first
// missing one.
std::vector<FoundRect*> parts_in_order(Run& run, const std::string& stored, uint32_t count)
{
    std::vector<FoundRect*> parts;
    for (uint32_t part = 0; part < count && part <= 0xFFFF; ++part) {
        const uint32_t c = find_part(run, stored, static_cast<uint16_t>(part));
        if (c == run.rects.size())
            break;
        parts.push_back(&run.rects[c]);
    }
    return parts;
}

// The first valid check block among the parts of `stored`.
RectCheck parted_check(const Run& run, const std::string& stored)
{
    for (uint32_t c = 0; c < run.rects.size(); ++c) {
        const FoundRect& q = run.rects[c];
        if ((q.header.flags & PARTED_FILE) && q.names.stored == stored) {
            RectCheck check = rect_check(q);
            if (check.read == CheckBlockRead::valid)
                return check;
        }
    }
    return {};
}

// Deciphers the parts and checks the file they make against the block; the
// kept name when it was refused and is kept, "" when it holds, nullopt when
// nothing is to be written.
std::optional<std::string> check_deciphered_parts(Run& run, const std::vector<FoundRect*>& parts,
                                                  const RectNames& names, const RectCheck& check)
{
    FileVerdict verdict(check);
    bool enciphered = false;
    for (FoundRect* q : parts) {
        enciphered = enciphered || (q->header.flags & CRYPTED);
        if (!(q->header.flags & VERSION_1) || !decipher(run, *q, names.shown))
            return std::nullopt;
        verdict.add(*q);
    }
    const CheckOutcome outcome = verdict.outcome(enciphered);
    if (outcome == CheckOutcome::ok)
        return std::string();
    if (!refuse(run, names, check, refusal_of(outcome)))
        return std::nullopt;
    return run.report.refused_by_check.back().kept_as;
}

// Checks a parted file whose parts carry a check block before any part is
// written: every part there, every stored payload intact, the deciphered
// file the one hidden. Names its parts for writing (the block's UTF-8 name,
// or NAME.damaged for a refused file kept) and gives how many parts to
// write; 0 when nothing is to be written.
// Parts of two versions of one file (an older set partly replaced by a
// newer one) are never mixed: their blocks give different whole-file
// checksums. Reported with the versions and the parts the first part's
// version misses; nothing is written, not even as NAME.damaged.
bool refuse_mixed_versions(Run& run, const RectNames& names, const RectCheck& check)
{
    std::set<uint64_t> versions;
    std::set<uint32_t> parts_of_first;
    for (uint32_t c = 0; c < run.rects.size(); ++c) {
        const FoundRect& q = run.rects[c];
        if (!(q.header.flags & PARTED_FILE) || q.names.stored != names.stored)
            continue;
        const RectCheck part_check = rect_check(q);
        if (part_check.read != CheckBlockRead::valid)
            continue;
        versions.insert(part_check.block.file_checksum);
        if (part_check.block.file_checksum == check.block.file_checksum)
            parts_of_first.insert(part_number(q));
    }
    if (versions.size() < 2)
        return false;
    RefusedFile refused;
    refused.name = names.stored;
    refused.reason = CheckRefusal::versions_mixed;
    refused.checked_name = check.block.name;
    refused.versions.assign(versions.begin(), versions.end());
    for (uint32_t k = 0; k < check.block.part_count; ++k)
        if (!parts_of_first.count(k))
            refused.missing_parts.push_back(k);
    run.report.refused_by_check.push_back(refused);
    return true;
}

uint32_t check_parted_file(Run& run, const FoundRect& first, const RectCheck& check)
{
    RectNames names = first.names;
    use_checked_name(run, names);
    if (refuse_mixed_versions(run, names, check))
        return 0;
    const std::vector<FoundRect*> parts = parts_in_order(run, names.stored, check.block.part_count);
    std::string kept;
    if (RefusedFile* missing = refused_entry(run, names.stored)) {
        if (!refuse(run, names, check, CheckRefusal::parts_missing, missing))
            return 0;
        kept = missing->kept_as;
    }
    const bool plain =
        std::all_of(parts.begin(), parts.end(), [](const FoundRect* q) { return is_plain(*q); });
    if (kept.empty() && plain) {
        FileVerdict verdict(check);
        for (FoundRect* q : parts)
            verdict.add(*q);
        if (verdict.outcome(false) != CheckOutcome::ok) {
            if (!refuse(run, names, check, CheckRefusal::damaged))
                return 0;
            kept = run.report.refused_by_check.back().kept_as;
        }
    }
    for (FoundRect* q : parts) {
        if (!kept.empty() || plain ||
            check_stored_payload(*q, rect_check(*q)) != CheckOutcome::damaged)
            continue;
        if (!refuse(run, names, check, CheckRefusal::damaged))
            return 0;
        kept = run.report.refused_by_check.back().kept_as;
    }
    if (kept.empty() && !plain) {
        const std::optional<std::string> verdict = check_deciphered_parts(run, parts, names, check);
        if (!verdict)
            return 0;
        kept = *verdict;
    }
    if (!kept.empty())
        keep_as_damaged(names, kept);
    for (FoundRect* q : parts)
        q->names = names;
    return static_cast<uint32_t>(parts.size());
}

// Writes parts 0, 1, ... of the first rect's file in order, up to the first
// missing one (a checked file: its own parts only, when they hold).
void assemble_parted_file(Run& run, FoundRect& first)
{
    const std::string& name = first.names.shown;
    if (part_number(first) != 0) {
        log_message("Skip %s part %u\n", name.c_str(), part_number(first));
        return;
    }
    log_message("Found %s as parted file search for other parts...\n", name.c_str());
    uint32_t part_limit = 0x10000;
    const RectCheck check = parted_check(run, first.names.stored);
    if (check.read == CheckBlockRead::valid) {
        part_limit = check_parted_file(run, first, check);
        if (part_limit == 0)
            return;
    }
    const RectNames names = first.names;
    const bool kept = refused_entry(run, names.stored) != nullptr;
    log_name_used(names);
    // The parts go into one file that takes its name after the last part;
    // one that stops early is kept only where it harms no file (the earlier
    // parts stay, as appending left them).
    OutputFile file;
    for (uint32_t part = 0; part < part_limit; ++part) {
        const uint32_t c = find_part(run, names.stored, static_cast<uint16_t>(part));
        if (c == run.rects.size())
            break;
        FoundRect& q = run.rects[c];
        if (!(q.header.flags & VERSION_1)) {
            log_incompatible();
            give_up_parted_file(run, names, part, file);
            return;
        }
        if (!decipher(run, q, name)) {
            give_up_parted_file(run, names, part, file);
            return;
        }
        const EngineResult result = write_rect_into(&q, run.folder, file);
        if (result != EngineResult::ok) {
            log_message("Error while writing part %u of %s\n", part, name.c_str());
            // A part of a layout this program does not read ends the file
            // where it stops; a file refused or failed has nothing to keep.
            if (result == EngineResult::malformed)
                give_up_parted_file(run, names, part, file);
            return;
        }
        log_message("%s part %u succefull extracted\n", name.c_str(), part);
    }
    if (written_before(run, names)) {
        file.placed.discard();
        return;
    }
    if (finish_output_file(file, true) != EngineResult::ok)
        return;
    log_message("%s extracted with success...\n", name.c_str());
    if (!kept)
        written(run, names);
}

// refuse for a file of a set, which writes no NAME.damaged: its file is
// staged under its name.
void refuse_in_set(Run& run, const RectNames& names, const RectCheck& check, CheckRefusal reason,
                   RefusedFile* entry = nullptr)
{
    refuse(run, names, check, reason, entry);
    run.report.refused_by_check.back().kept_as.clear();
}

// refuse for a single rect: a refused IPS patch is neither applied nor kept.
bool refuse_single(Run& run, const RectNames& names, const RectCheck& check, CheckRefusal reason,
                   uint16_t flags)
{
    if (refuse(run, names, check, reason) && !(flags & PATCH))
        return true;
    run.report.refused_by_check.back().kept_as.clear();
    return false;
}

// The file check of one rect that is a whole file.
CheckOutcome file_outcome(const FoundRect& rect, const RectCheck& check, bool enciphered)
{
    FileVerdict verdict(check);
    verdict.add(rect);
    return verdict.outcome(enciphered);
}

// What the check of a single rect decided: its outcome, and what is to be
// written: nothing (nullopt), the file under its name (""), or the file
// kept under the name given (NAME.damaged).
struct SingleCheck {
    CheckOutcome outcome = CheckOutcome::unchecked;
    std::optional<std::string> write;
};

// Checks a single rect against its block `check`, if it has one: the
// payload as stored (or, for a plain rect, the file alone), then, once
// deciphered (not under FORCE), the file. Names it for writing (the block's
// UTF-8 name, or NAME.damaged for a refused file kept).
SingleCheck check_single_rect(Run& run, FoundRect& rect, const RectCheck& check)
{
    const uint16_t flags = rect.header.flags;  // deciphering clears its cipher flags
    const bool checked = check.read == CheckBlockRead::valid;
    const bool plain = is_plain(rect);
    RectNames names = rect.names;
    use_checked_name(run, names);
    CheckOutcome outcome =
        plain && checked ? file_outcome(rect, check, false) : check_stored_payload(rect, check);
    const bool refused = outcome == CheckOutcome::damaged;
    if (refused && !refuse_single(run, names, check, CheckRefusal::damaged, flags))
        return {outcome, std::nullopt};
    // A plain rect that is not FORCE has nothing to decipher.
    if (!(flags & FORCE) && !decipher(run, rect, names.shown))
        return {refused ? outcome : CheckOutcome::no_password, std::nullopt};
    if (outcome == CheckOutcome::ok && !plain) {
        outcome = file_outcome(rect, check, (flags & CRYPTED) != 0);
        if (outcome != CheckOutcome::ok &&
            !refuse_single(run, names, check, refusal_of(outcome), flags))
            return {outcome, std::nullopt};
    }
    const bool holds = outcome == CheckOutcome::ok || outcome == CheckOutcome::unchecked;
    if (!holds)
        keep_as_damaged(names, run.report.refused_by_check.back().kept_as);
    rect.names = names;
    return {outcome, holds ? std::string() : names.written};
}

// The steps every rect takes first: its version checked, its low bits
// gathered. False when it goes no further.
bool unhidden(FoundRect& rect)
{
    if (!(rect.header.flags & VERSION_1)) {
        log_incompatible();
        return false;
    }
    const std::string& name = rect.names.shown;
    if (rect.header.flags & HIDED) {
        const CountedResult bits = unhide_payload(&rect);
        if (!bits.ok()) {
            log_message("%s failed unhide ! error %i skip the file...\n", name.c_str(),
                        result_code(bits.result));
            return false;
        }
        log_message("%s success unhide ! %i low bits...\n", name.c_str(),
                    static_cast<int>(bits.count));
    }
    return true;
}

// A rect the driver assembles with others: PARTED_FILE without FORCE (after
// unhiding and normalisation, which drop PARTED_FILE of HIDED and PATCH).
bool is_part(const RectHeader& h) { return (h.flags & PARTED_FILE) && !(h.flags & FORCE); }

// A stub costs its picture nothing and the disk its whole size: a picture
// of 255 one-byte files with 200 MiB stubs each would fill any disk one file
// at a time, each file checked against the free space alone. So the files
// of a picture that carry stubs are checked together, keeping free the
// larger of 1 % of the file system and 64 MiB; when they do not fit, none of
// them is written (the files without stubs still are).
constexpr uint64_t least_stub_margin = uint64_t{64} << 20;

uint64_t stub_margin(const FolderSpace& space)
{
    return std::max(space.capacity / 100, least_stub_margin);
}

// Tells the folder that the rect's file, with the stubs it goes with, needs
// `needed` bytes where `available` are free besides the margin kept.
void tell_no_room(const Run& run, const FoundRect& rect, uint64_t needed, uint64_t available,
                  uint64_t margin)
{
    const std::string path = path_in_folder(run.folder, rect.names.written);
    WriteProblemReport report{WriteProblem::no_room, path.c_str()};
    report.needed = needed;
    report.available = available;
    report.margin = margin;
    run.folder.tell(run.folder.context, report);
}

bool writes_a_file(const FoundRect& rect)
{
    return (rect.header.flags & VERSION_1) && !(rect.header.flags & PATCH);
}

uint64_t file_bytes(const RectHeader& h)
{
    const KnownHeader* known =
        (h.flags & KNOW_HEADER) ? find_known_header(params_high(h.params)) : nullptr;
    return uint64_t(known ? known->length : 0) + h.file_size + h.stub_size;
}

bool has_stub(const FoundRectList& rects, const std::string& stored)
{
    for (uint32_t i = 0; i < rects.size(); ++i) {
        const FoundRect& rect = rects[i];
        if (writes_a_file(rect) && rect.header.stub_size > 0 && rect.names.stored == stored)
            return true;
    }
    return false;
}

void check_stubs(Run& run, const FoundRectList& rects)
{
    run.stubs_refused = false;
    run.stub_files_bytes = 0;
    std::set<std::string> with_stubs;  // stored names of files (or parted files) with a stub
    for (uint32_t i = 0; i < rects.size(); ++i) {
        if (writes_a_file(rects[i]) && rects[i].header.stub_size > 0)
            with_stubs.insert(rects[i].names.stored);
    }
    if (with_stubs.empty())
        return;
    const std::optional<FolderSpace> space = folder_space(run.folder);
    if (!space)
        return;
    for (uint32_t i = 0; i < rects.size(); ++i) {
        if (writes_a_file(rects[i]) && with_stubs.count(rects[i].names.stored))
            run.stub_files_bytes += file_bytes(rects[i].header);
    }
    run.stub_margin = stub_margin(*space);
    run.available = space->available;
    run.stubs_refused = space->available < run.stub_margin ||
                        run.stub_files_bytes > space->available - run.stub_margin;
}

// True (told as no_room, logged as the writer logs it) when the rect's file
// is one of the files with stubs that do not fit together.
bool refused_for_stubs(Run& run, const FoundRectList& rects, const FoundRect& rect)
{
    if (!run.stubs_refused || !writes_a_file(rect) || !has_stub(rects, rect.names.stored))
        return false;
    log_message("Cannot write %s I/O error...\n", rect.names.written_shown.c_str());
    tell_no_room(run, rect, run.stub_files_bytes, run.available, run.stub_margin);
    return true;
}

// A part of a set, whose pictures come one at a time: a part with a stub
// keeps the same margin free (told as no_room), checked for the whole file
// when its check block gives the whole size (`whole_size`, else 0), so that
// a file too large is refused before its first byte is written.
bool part_stub_fits(Run& run, const FoundRect& rect, uint64_t whole_size)
{
    if (rect.header.stub_size == 0)
        return true;
    const std::optional<FolderSpace> space = folder_space(run.folder);
    if (!space)
        return true;
    const uint64_t margin = stub_margin(*space);
    const uint64_t needed = std::max(whole_size, file_bytes(rect.header));
    if (space->available >= margin && needed <= space->available - margin)
        return true;
    tell_no_room(run, rect, needed, space->available, margin);
    return false;
}

// A rect that is a file on its own: checked against `check` (its block),
// deciphered, written unless the run only checks. The outcome of its check;
// none when a file of its name came out of this run already.
std::optional<CheckOutcome> write_single_rect(Run& run, FoundRect& rect, const RectCheck& check)
{
    if (writes_a_file(rect) && written_before(run, rect.names))
        return std::nullopt;
    const SingleCheck checked = check_single_rect(run, rect, check);
    if (!checked.write || run.checks_only)
        return checked.outcome;
    log_name_used(rect.names);
    if (write_found_rect(rect, run.folder) == EngineResult::ok) {
        log_message("%s succefull extracted\n", rect.names.shown.c_str());
        if (checked.write->empty())
            written(run, rect.names);
    }
    return checked.outcome;
}

void process_rect(Run& run, FoundRect& rect)
{
    if (!unhidden(rect))
        return;
    // A later part is only skipped here: its part 0 assembles it.
    const bool later_part = is_part(rect.header) && params_low(rect.header.params) != 0;
    if (!later_part && refused_for_stubs(run, run.rects, rect))
        return;
    if (is_part(rect.header))
        assemble_parted_file(run, rect);
    else
        write_single_rect(run, rect, rect_check(rect));
}

}  // namespace

ExtractionReport extract_found_rects(FoundRectList& rects, const char* password,
                                     const OutputFolder& folder)
{
    Run run{folder, folder, rects, password && *password ? password : nullptr, {}, {}};
    run.folder.tell = &record_problem;
    run.folder.context = &run;
    // The callers are window procedures: no exception may leave. Memory that
    // runs out for a name or a log line ends the run with what was extracted.
    try {
        report_missing_parts(rects, run.report);
        check_stubs(run, rects);
        if (run.password)
            run.masked.assign(std::strlen(run.password), '*');
        for (uint32_t i = 0; i < rects.size(); ++i)
            process_rect(run, rects[i]);
    } catch (const std::bad_alloc&) {
    }
    return std::move(run.report);
}

ExtractionReport extract_rects_report(const uint8_t* rgb, uint32_t width, uint32_t height,
                                      const char* password, const OutputFolder& folder)
{
    FoundRectList rects;
    std::vector<EnlargedPlace> enlarged;
    try {
        // A pasted capture of a scaled screen may show the rects enlarged.
        scan_rects_at_any_scale(rgb, width, height, rects, enlarged);
    } catch (const std::bad_alloc&) {
        return {};
    }
    return extract_found_rects(rects, password, folder);
}

int extract_rects(const uint8_t* rgb, uint32_t width, uint32_t height, const char* password,
                  const OutputFolder& folder)
{
    return static_cast<int>(extract_rects_report(rgb, width, height, password, folder).count());
}

namespace {

// How many bytes of parts that came before their turn a set keeps in
// memory; the others wait in a temporary file, so that a split file's
// pictures given in any order cost no more memory than this.
constexpr uint64_t held_in_memory = uint64_t{16} << 20;

// A part that came before its turn, with the picture it came from and its
// check block: its bytes in `rect`, or in `spilled` (rect.bytes then empty).
struct HeldPart {
    FoundRect rect;
    RectCheck check;
    uint32_t picture = 0;
    FileHandle spilled;
    size_t spilled_size = 0;
};

// Writes `rect`'s bytes into a temporary file for `held`, which takes the
// rest of the rect; false when none can be written.
bool spill(const FoundRect& rect, HeldPart& held)
{
    FileHandle file(std::tmpfile());
    if (!file ||
        std::fwrite(rect.bytes.data(), 1, rect.bytes.size(), file.get()) != rect.bytes.size() ||
        std::fflush(file.get()) != 0)
        return false;
    held.spilled = std::move(file);
    held.spilled_size = rect.bytes.size();
    held.rect.header = rect.header;
    held.rect.column = rect.column;
    held.rect.row = rect.row;
    held.rect.names = rect.names;
    return true;
}

// Reads a spilled rect's bytes back; false when they cannot be.
bool take_back(HeldPart& held)
{
    if (!held.spilled)
        return true;
    const size_t size = held.spilled_size;
    held.rect.bytes.resize(size);
    return std::fseek(held.spilled.get(), 0, SEEK_SET) == 0 &&
           std::fread(held.rect.bytes.data(), 1, size, held.spilled.get()) == size;
}

// One split file of a set while its parts come in.
struct SetFile {
    RectNames names;  // of the first of its parts that came, as the file is written
    RectCheck check;  // the check block of its parts, when they carry one
    std::optional<FileVerdict> verdict;  // the checked file's checksum, over the parts written
    bool enciphered = false;             // a part was deciphered with the user's password
    uint64_t version = 0;                // the check block's whole-file checksum, 0 without a block
    uint32_t part_count = 0;             // as the check block counts them, 0 without a block
    bool begun = false;                  // part 0 came and was written
    bool failed = false;                 // a part could not be written: the file is given up
    bool ended = false;                  // every part its check block counts came: done
    uint32_t next = 0;                   // the number of the next part to write
    std::set<uint32_t> seen;             // every part number that came
    std::map<uint32_t, HeldPart> held;
    std::vector<uint32_t> pictures;  // where the parts written came from, in part order
    OutputFile file;
};

// The version a part belongs to, from its check block: the whole-file
// checksum and the count of parts (0 and 0 without a valid block).
std::pair<uint64_t, uint32_t> version_of(const RectCheck& check)
{
    if (check.read != CheckBlockRead::valid)
        return {0, 0};
    return {check.block.file_checksum, check.block.part_count};
}

// The name a file's outcome is told by: its block's UTF-8 name, else the
// stored name.
const std::string& outcome_name(const RectNames& names)
{
    return names.in_block.empty() ? names.stored : names.in_block;
}

void add_outcome(ExtractionReport& report, const RectNames& names, CheckOutcome outcome)
{
    FileOutcome told;
    told.name = outcome_name(names);
    told.outcome = outcome;
    report.outcomes.push_back(std::move(told));
}

// What write_rect_into would say of a part's layout, for a run that writes
// nothing: malformed for a known-header id this program does not know, or
// a payload outside the rect's bytes.
EngineResult part_layout(const FoundRect& rect)
{
    const RectHeader& h = rect.header;
    if ((h.flags & KNOW_HEADER) && !find_known_header(params_high(h.params)))
        return EngineResult::malformed;
    return payload_fits(rect) ? EngineResult::ok : EngineResult::malformed;
}

// The folder of a set that only checks: nothing is written in it, nor is
// its room asked.
const OutputFolder& no_folder()
{
    static const OutputFolder none;
    return none;
}

}  // namespace

struct ExtractionSet::State {
    FoundRectList none;  // a set's run looks for no part in a list
    Run run;
    std::vector<std::unique_ptr<SetFile>> files;  // in the order their first part came
    uint32_t pictures = 0;                        // pictures added so far
    uint64_t held_bytes = 0;                      // bytes of held parts in memory
    FoundRectList* current = nullptr;             // the picture being added
    std::vector<RectCheck> current_checks;        // the check block of each of its rects

    State(const OutputFolder& folder, const char* password, bool checks_only)
        : run{folder, folder, none, password && *password ? password : nullptr, {}, {}}
    {
        run.folder.tell = &record_problem;
        run.folder.context = &run;
        run.checks_only = checks_only;
    }

    SetFile& file_for(const FoundRect& rect, const RectCheck& check);
    void take_part(FoundRect& rect, const RectCheck& check, uint32_t picture);
    void write_part(SetFile& file, FoundRect& rect, const RectCheck& check, uint32_t picture);
    void write_held_parts(SetFile& file);
    void hold(SetFile& file, const FoundRect& rect, const RectCheck& check, uint32_t picture);
    uint32_t next_part_here(const SetFile& file) const;
    void write_following_parts(SetFile& file, uint32_t picture);
    void end_file(SetFile& file);
    void end_incomplete_file(SetFile& file, const std::vector<uint32_t>& missing);
    std::vector<uint64_t> versions_named(const std::string& stored) const;
    void give_up(SetFile& file, CheckOutcome outcome);
};

SetFile& ExtractionSet::State::file_for(const FoundRect& rect, const RectCheck& check)
{
    const auto [version, count] = version_of(check);
    for (const auto& file : files)
        if (file->names.stored == rect.names.stored && file->version == version)
            return *file;
    files.push_back(std::make_unique<SetFile>());
    SetFile& file = *files.back();
    file.names = rect.names;
    file.file.refused_at_commit = true;
    file.version = version;
    file.part_count = count;
    file.check = check;
    if (file.check.read == CheckBlockRead::valid) {
        use_checked_name(run, file.names);
        file.verdict.emplace(file.check);
    }
    return file;
}

// The file goes no further: its check found `outcome`.
void ExtractionSet::State::give_up(SetFile& file, CheckOutcome outcome)
{
    add_outcome(run.report, file.names, outcome);
    file.failed = true;
}

// Writes one part into its file's staged output (a set that only checks
// checks the part alone); the file is given up when it cannot be.
void ExtractionSet::State::write_part(SetFile& file, FoundRect& rect, const RectCheck& check,
                                      uint32_t picture)
{
    const std::string& name = file.names.shown;
    const uint32_t part = part_number(rect);
    // A part without a password needs no payload check: the whole file's
    // checksum covers its bytes (is_plain).
    if (file.verdict && !is_plain(rect) &&
        check_stored_payload(rect, check) == CheckOutcome::damaged) {
        refuse_in_set(run, file.names, file.check, CheckRefusal::damaged);
        give_up(file, CheckOutcome::damaged);
        return;
    }
    file.enciphered = file.enciphered || (rect.header.flags & CRYPTED);
    rect.names = file.names;
    if (!decipher(run, rect, name)) {
        part_unreadable(run, file.names, part);
        give_up(file, CheckOutcome::no_password);
        return;
    }
    if (file.verdict)
        file.verdict->add(rect);
    const bool first = file.next == 0 && file.check.read == CheckBlockRead::valid;
    if (!run.checks_only && !part_stub_fits(run, rect, first ? file.check.block.file_size : 0)) {
        log_message("Error while writing part %u of %s\n", part, name.c_str());
        file.failed = true;
        return;
    }
    const EngineResult result =
        run.checks_only ? part_layout(rect) : write_rect_into(&rect, run.folder, file.file);
    if (result != EngineResult::ok) {
        log_message("Error while writing part %u of %s\n", part, name.c_str());
        file.failed = true;
        if (result == EngineResult::malformed) {
            part_unreadable(run, file.names, part);
            give_up(file, CheckOutcome::damaged);
        }
        return;
    }
    if (!run.checks_only)
        log_message("%s part %u succefull extracted\n", name.c_str(), part);
    if (file.pictures.empty() || file.pictures.back() != picture)
        file.pictures.push_back(picture);
    ++file.next;
}

// Writes the held parts that now follow the last part written; gives them
// up with the file when a part could not be written.
void ExtractionSet::State::write_held_parts(SetFile& file)
{
    for (auto at = file.held.find(file.next); at != file.held.end() && !file.failed;
         at = file.held.find(file.next)) {
        HeldPart part = std::move(at->second);
        file.held.erase(at);
        if (part.spilled) {
            if (!take_back(part)) {
                log_message("Error while writing part %u of %s\n", part_number(part.rect),
                            file.names.shown.c_str());
                file.failed = true;
                break;
            }
        } else {
            held_bytes -= part.rect.bytes.size();
        }
        write_part(file, part.rect, part.check, part.picture);
    }
    if (file.failed) {
        for (const auto& [number, part] : file.held)
            if (!part.spilled)
                held_bytes -= part.rect.bytes.size();
        file.held.clear();
        file.file.placed.discard();
    }
}

void ExtractionSet::State::take_part(FoundRect& rect, const RectCheck& check, uint32_t picture)
{
    const uint32_t part = part_number(rect);
    SetFile& file = file_for(rect, check);
    if (part != 0) {
        log_message("Skip %s part %u\n", rect.names.shown.c_str(), part);
    } else {
        log_message("Found %s as parted file search for other parts...\n",
                    rect.names.shown.c_str());
        log_name_used(file.names);
    }
    // A second copy of a part (the same picture given twice) adds nothing.
    if (file.failed || file.ended || !file.seen.insert(part).second)
        return;
    if (part == file.next && (part == 0 || file.begun)) {
        file.begun = true;
        write_part(file, rect, check, picture);
        write_following_parts(file, picture);
        // A file whose check block counts its parts takes its name as soon
        // as the last one is written, in the picture that brought it.
        if (!file.failed && file.part_count > 0 && file.next == file.part_count) {
            end_file(file);
            file.ended = true;
        }
    } else {
        hold(file, rect, check, picture);
    }
}

// The index in the picture being added of the next part of `file`, not yet
// taken (its size when there is none): as the one-picture driver does, a
// file's parts in one picture are written together, in part order.
uint32_t ExtractionSet::State::next_part_here(const SetFile& file) const
{
    const uint32_t size = current ? current->size() : 0;
    for (uint32_t i = 0; i < size; ++i) {
        const FoundRect& q = (*current)[i];
        if (is_part(q.header) && (q.header.flags & VERSION_1) && part_number(q) == file.next &&
            q.names.stored == file.names.stored &&
            version_of(current_checks[i]).first == file.version)
            return i;
    }
    return size;
}

// Writes the parts that now follow the last one written: held ones, and
// the picture's own.
void ExtractionSet::State::write_following_parts(SetFile& file, uint32_t picture)
{
    for (;;) {
        write_held_parts(file);
        if (file.failed)
            return;
        const uint32_t here = next_part_here(file);
        if (here == (current ? current->size() : 0) || !file.seen.insert(file.next).second)
            return;
        write_part(file, (*current)[here], current_checks[here], picture);
    }
}

// Keeps a part that came before its turn: in memory while the set's held
// parts stay within held_in_memory, else in a temporary file.
void ExtractionSet::State::hold(SetFile& file, const FoundRect& rect, const RectCheck& check,
                                uint32_t picture)
{
    HeldPart held;
    held.picture = picture;
    held.check = check;
    if (held_bytes + rect.bytes.size() > held_in_memory && spill(rect, held)) {
        file.held.emplace(part_number(rect), std::move(held));
        return;
    }
    held.rect = rect;
    held_bytes += held.rect.bytes.size();
    file.held.emplace(part_number(rect), std::move(held));
}

std::vector<uint64_t> ExtractionSet::State::versions_named(const std::string& stored) const
{
    std::vector<uint64_t> versions;
    for (const auto& file : files)
        if (file->names.stored == stored)
            versions.push_back(file->version);
    return versions;
}

// The parts not there: below the highest part found, or below the count
// the check block gives.
std::vector<uint32_t> parts_not_there(const SetFile& file)
{
    const uint32_t highest = file.seen.empty() ? 0 : *file.seen.rbegin();
    const uint32_t end = std::max(highest + 1, file.part_count);
    std::vector<uint32_t> missing;
    for (uint32_t k = 0; k < end; ++k)
        if (!file.seen.count(k))
            missing.push_back(k);
    return missing;
}

// The outcome of a file whose every part came; a checked file whose
// checksum does not hold is refused, not written.
CheckOutcome whole_file_outcome(Run& run, SetFile& file)
{
    if (!file.verdict)
        return CheckOutcome::unchecked;
    const CheckOutcome outcome = file.verdict->outcome(file.enciphered);
    if (outcome != CheckOutcome::ok)
        refuse_in_set(run, file.names, file.check, refusal_of(outcome));
    return outcome;
}

void ExtractionSet::State::end_file(SetFile& file)
{
    if (file.failed)
        return;
    const std::vector<uint32_t> missing = parts_not_there(file);
    if (!missing.empty() || !file.begun) {
        end_incomplete_file(file, missing);
        return;
    }
    const CheckOutcome outcome = whole_file_outcome(run, file);
    add_outcome(run.report, file.names, outcome);
    if ((outcome != CheckOutcome::ok && outcome != CheckOutcome::unchecked) || run.checks_only ||
        written_before(run, file.names)) {
        file.file.placed.discard();
        return;
    }
    if (finish_output_file(file.file, true) != EngineResult::ok)
        return;
    log_message("%s extracted with success...\n", file.names.shown.c_str());
    written(run, file.names);
    run.report.pictures_of_files.push_back(file.pictures);
}

// A file with parts not there: parts missing, or, when another version of
// the file had its name, versions never mixed.
void ExtractionSet::State::end_incomplete_file(SetFile& file, const std::vector<uint32_t>& missing)
{
    file.file.placed.discard();
    FileOutcome told;
    told.name = outcome_name(file.names);
    told.missing_parts = missing;
    const std::vector<uint64_t> versions = versions_named(file.names.stored);
    told.outcome = versions.size() > 1 ? CheckOutcome::versions_mixed : CheckOutcome::parts_missing;
    if (versions.size() > 1)
        told.versions = versions;
    run.report.outcomes.push_back(told);
    if (versions.size() > 1 || file.verdict) {
        RefusedFile refused;
        refused.name = file.names.stored;
        refused.reason =
            versions.size() > 1 ? CheckRefusal::versions_mixed : CheckRefusal::parts_missing;
        refused.missing_parts = missing;
        refused.checked_name = file.check.block.name;
        refused.versions = told.versions;
        run.report.refused_by_check.push_back(refused);
        if (refused.reason == CheckRefusal::parts_missing)
            refuse_in_set(run, file.names, file.check, CheckRefusal::parts_missing,
                          &run.report.refused_by_check.back());
        return;
    }
    run.report.parts_missing.push_back(MissingParts{file.names.stored, missing, false});
}

ExtractionSet::ExtractionSet(const char* password, const OutputFolder& folder)
    : state_(std::make_unique<State>(folder, password, false))
{
}

ExtractionSet::ExtractionSet(const char* password)
    : state_(std::make_unique<State>(no_folder(), password, true))
{
}

ExtractionSet::~ExtractionSet() = default;

ExtractionReport ExtractionSet::add_picture(FoundRectList& rects)
{
    Run& run = state_->run;
    run.report = {};
    const uint32_t picture = state_->pictures++;
    state_->current = &rects;
    try {
        // Each rect's block is read once, here, for every check it takes.
        std::vector<RectCheck>& checks = state_->current_checks;
        checks.clear();
        for (uint32_t i = 0; i < rects.size(); ++i)
            checks.push_back(rect_check(rects[i]));
        if (run.password && run.masked.empty())
            run.masked.assign(std::strlen(run.password), '*');
        if (!run.checks_only)
            check_stubs(run, rects);
        for (uint32_t i = 0; i < rects.size(); ++i) {
            FoundRect& rect = rects[i];
            if (!unhidden(rect)) {
                // Low bits that cannot be gathered: the header was changed.
                add_outcome(run.report, rect.names,
                            (rect.header.flags & VERSION_1) ? CheckOutcome::damaged
                                                            : CheckOutcome::incompatible);
                continue;
            }
            if (!is_part(rect.header) && refused_for_stubs(run, rects, rect))
                continue;
            if (is_part(rect.header)) {
                state_->take_part(rect, checks[i], picture);
            } else {
                if (const auto outcome = write_single_rect(run, rect, checks[i]))
                    add_outcome(run.report, rect.names, *outcome);
                // A file of one rect came from this picture alone.
                run.report.pictures_of_files.resize(run.report.files_written.size(), {picture});
            }
        }
    } catch (const std::bad_alloc&) {
    }
    state_->current = nullptr;
    state_->current_checks.clear();
    return std::move(run.report);
}

ExtractionReport ExtractionSet::finish()
{
    Run& run = state_->run;
    run.report = {};
    try {
        for (const auto& file : state_->files)
            if (!file->ended)
                state_->end_file(*file);
    } catch (const std::bad_alloc&) {
    }
    state_->files.clear();
    return std::move(run.report);
}
