/*
 * Loads a board definition into the program's own main window and looks through its components for
 * what reads without error yet leaves the guide wrong. CheckBoardFile reads the text, builds a
 * TMainForm, puts back the application's idle handler, and hands the window to CheckBoard.
 * CheckBoard sends each component the window owns, matched by exact class name, to
 * checkBoardImage, checkCircle or checkPanel, and runs checkJumpers on the window and on every
 * windowed container. Each warning names a component, and CheckBoardFile turns it into a finding
 * at the line DefinitionLineOf finds for that name. FindingOf and FormatFinding convert reader
 * errors to and from the "file:line:column" form.
 */
#include "BoardCheck.h"

#include "SetupCtrls/BoardHighlight.h"
#include "SetupCtrls/BoardImage.h"
#include "SetupCtrls/RadioPanel.h"
#include "SetupCtrls/TwoJumper.h"

#include "platform/Forms.h"
#include "platform/Reader.h"

#include <algorithm>

namespace {

// The program recognises its components by exact class name, not by inheritance; so does the check.
template <class T> T* exactly(TComponent* component) {
    // Only a ClassName equal to T::StaticClassName passes, so a component of a class derived from
    // T yields null here even though the cast would be valid for it.
    if (component == nullptr || std::string_view(component->ClassName()) != T::StaticClassName)
        return nullptr;
    return static_cast<T*>(component);
}

// For example, a rect from (10, 20) to (110, 70) reads "(10, 20) 100 x 50".
std::string describe(const TRect& rect) {
    return "(" + std::to_string(rect.Left) + ", " + std::to_string(rect.Top) + ") " +
           std::to_string(rect.Width()) + " x " + std::to_string(rect.Height());
}

// Shared edges count as inside: an inner rect whose Right equals the outer's Right still passes.
bool contains(const TRect& outer, const TRect& inner) {
    return inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right <= outer.Right &&
           inner.Bottom <= outer.Bottom;
}

// The comparisons are strict, so rects that only touch do not intersect: with a spanning 0..10 and
// b spanning 10..20, max Left 10 < min Right 10 is false.
bool intersects(const TRect& a, const TRect& b) {
    return std::max(a.Left, b.Left) < std::min(a.Right, b.Right) &&
           std::max(a.Top, b.Top) < std::min(a.Bottom, b.Bottom);
}

// When a and b do not overlap, Right ends up below Left or Bottom below Top, and contains() then
// fails for any inner rect of non-negative size.
TRect intersection(const TRect& a, const TRect& b) {
    return {std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
            std::min(a.Bottom, b.Bottom)};
}

// Walks the window's owned components rather than its children, in component order; CheckBoard
// gathers them before its loop so checkPanel sees every circle, including those after the panel.
std::vector<TBoardHighlight*> circlesOf(const TForm& form) {
    std::vector<TBoardHighlight*> circles;
    for (int i = 0; i < form.ComponentCount(); ++i)
        if (auto* circle = exactly<TBoardHighlight>(form.Components(i)))
            circles.push_back(circle);
    return circles;
}

void checkBoardImage(TBoardImage& board, std::vector<BoardWarning>& warnings) {
    const std::string& name = board.Name();
    // This is reported without returning, because the tour checks below do not depend on the
    // picture.
    if (board.Picture().Graphic() == nullptr)
        warnings.push_back({name, "board image " + name + " has no picture"});

    TBoardHighlight* first = board.First();
    // Without a first circle there is no tour to check.
    if (first == nullptr)
        return;
    const std::string start = "board image " + name + " starts the tour at " + first->Name();
    // This warning does not stop the menu check below, which then reports against the first
    // circle's own parent.
    if (first->Parent() != &board)
        warnings.push_back({name, start + ", which is not one of its circles"});

    // A circle lists itself in a menu only from a board image that has one, and only with a title;
    // without its entry, Previous and Next in the tour's first popup have nowhere to go.
    auto* firstBoard = exactly<TBoardImage>(first->Parent());
    // Only the first failing condition is named, checked in this order: parent, then Menu, then
    // Title.
    std::string reason;
    if (firstBoard == nullptr)
        reason = "it is not on a board image";
    else if (firstBoard->Menu() == nullptr)
        reason = firstBoard->Name() + " has no Menu";
    else if (first->Title().empty())
        reason = "its Title is empty";
    if (!reason.empty())
        warnings.push_back({name, start + ", which no menu lists: " + reason});
}

void checkCircle(TBoardHighlight& circle, std::vector<BoardWarning>& warnings) {
    const std::string& name = circle.Name();
    // Zero and negative sizes are both caught; the circle is still checked for its place below.
    if (circle.Width() <= 0 || circle.Height() <= 0)
        warnings.push_back(
            {name, "circle " + name + " is " + std::to_string(circle.Width()) + " x " +
                       std::to_string(circle.Height()) +
                       " pixels (a width or height below 1 counts as 0): it is never drawn, and no "
                       "pointer can enter it to open its popup"});
    auto* board = exactly<TBoardImage>(circle.Parent());
    // The photograph check needs a board image, so a circle elsewhere gets only this warning.
    if (board == nullptr) {
        std::string where = circle.Parent() != nullptr ? circle.Parent()->Name() : "no parent";
        warnings.push_back({name, "circle " + name + " is on " + where + ", not on a board image"});
        return;
    }
    // A board without a picture has its own warning; every circle on it would repeat it.
    if (board->Picture().Graphic() == nullptr)
        return;
    // The photograph is the rectangle CalcDrawRect gives, clipped to the board's client area, so a
    // picture spilling past the control counts only where it shows.
    TRect photo = intersection(board->ClientRect(), board->CalcDrawRect());
    // For example, a 20 x 20 circle at (630, 10) on a 640 x 480 photograph at (0, 0) has Right 650
    // > 640 and is warned about.
    if (!contains(photo, circle.BoundsRect()))
        warnings.push_back({name, "circle " + name + " at " + describe(circle.BoundsRect()) +
                                      " is not inside the photograph of " + board->Name() +
                                      ", which covers " + describe(photo)});
}

// One circle that names the panel and has CreatePopup true is enough to end the check with no
// warning; named only chooses between the two wordings.
void checkPanel(TRadioPanel& panel, const std::vector<TBoardHighlight*>& circles,
                std::vector<BoardWarning>& warnings) {
    bool named = false;
    for (TBoardHighlight* circle : circles) {
        if (circle->RadioPanel() != &panel)
            continue;
        if (circle->CreatePopup())
            return;
        named = true;
    }
    const std::string& name = panel.Name();
    warnings.push_back({name, "option panel " + name + " is shown by no circle: " +
                                  (named ? "the circles that name it have CreatePopup False"
                                         : "no circle names it as its RadioPanel")});
}

// An open jumper leaves a one-pixel margin of background round its block, so neighbours may share
// their margins: the filter jumpers stand 16 pixels apart and are 18 high. Only blocks that
// overlap hide part of a drawing.
TRect jumperBlock(const TTwoJumper& jumper) {
    TRect bounds = jumper.BoundsRect();
    // For example, jumpers at Top 0 and Top 16, each 18 high, give blocks 1..17 and 17..33, which
    // do not intersect, although their bounds overlap on 16..18.
    return {bounds.Left + 1, bounds.Top + 1, bounds.Right - 1, bounds.Bottom - 1};
}

// Looks at children (Controls), not owned components, and tests each pair once; the warning goes
// to the earlier jumper of the pair.
void checkJumpers(const TWinControl& parent, std::vector<BoardWarning>& warnings) {
    std::vector<TTwoJumper*> jumpers;
    for (int i = 0; i < parent.ControlCount(); ++i)
        if (auto* jumper = exactly<TTwoJumper>(parent.Controls(i)))
            jumpers.push_back(jumper);
    for (size_t i = 0; i < jumpers.size(); ++i)
        for (size_t j = i + 1; j < jumpers.size(); ++j)
            if (intersects(jumperBlock(*jumpers[i]), jumperBlock(*jumpers[j])))
                warnings.push_back({jumpers[i]->Name(), "jumper drawings " + jumpers[i]->Name() + " and " +
                                                            jumpers[j]->Name() + " overlap on " +
                                                            parent.Name()});
}

} // namespace

std::vector<BoardWarning> CheckBoard(const TForm& mainForm) {
    std::vector<BoardWarning> warnings;
    // The circles are collected before the loop because checkPanel needs all of them.
    std::vector<TBoardHighlight*> circles = circlesOf(mainForm);
    checkJumpers(mainForm, warnings);
    for (int i = 0; i < mainForm.ComponentCount(); ++i) {
        TComponent* component = mainForm.Components(i);
        if (auto* board = exactly<TBoardImage>(component))
            checkBoardImage(*board, warnings);
        else if (auto* circle = exactly<TBoardHighlight>(component))
            checkCircle(*circle, warnings);
        else if (auto* panel = exactly<TRadioPanel>(component))
            checkPanel(*panel, circles, warnings);
        // Unlike exactly(), dynamic_cast accepts any windowed control, boards and panels included,
        // so one component may get both its own check and a jumper check.
        if (auto* container = dynamic_cast<TWinControl*>(component))
            checkJumpers(*container, warnings);
    }
    return warnings;
}

BoardReport CheckBoardFile(const std::string& path) {
    BoardReport report;
    report.FileName = path;
    // This is saved before the window is built, because its creation handler replaces OnIdle.
    TIdleEvent idleBefore = Application->OnIdle;
    std::string text;
    try {
        text = DefinitionReader::ReadTextFile(path);
        report.Form = std::make_unique<TMainForm>(nullptr, text, path);
    } catch (const std::exception& error) {
        // A failure in either reading or building lands here; Form then stays empty.
        report.Errors.push_back(FindingOf(error, path));
    }
    // This stays empty if the file itself could not be read.
    report.Text = text;
    // The creation handler leaves the setup supporter's deferred set-up to the first idle; it would
    // open the help window over the board and outlive a window the caller frees.
    Application->OnIdle = idleBefore;
    // A definition that failed to read gets errors only, never warnings.
    if (!report.Form)
        return report;

    for (BoardWarning& warning : CheckBoard(*report.Form))
        report.Warnings.push_back({DefinitionLineOf(text, warning.Component), 0, std::move(warning.Text)});
    return report;
}

BoardFinding FindingOf(const std::exception& error, const std::string& fileName) {
    auto* readError = dynamic_cast<const EReadError*>(&error);
    // An error that is not the reader's has no position: line and column 0.
    if (readError == nullptr)
        return {0, 0, DescribeError(error)};
    // EReadError's text starts with where the error is; the finding keeps that apart.
    std::string location = fileName + ":" + std::to_string(readError->Line());
    // A column of 0 means none, so it is left out, matching how the message is expected to start.
    if (readError->Column() != 0)
        location += ":" + std::to_string(readError->Column());
    location += ": ";
    std::string text = readError->what();
    if (text.starts_with(location))
        text.erase(0, location.size());
    return {readError->Line(), readError->Column(), text};
}

int DefinitionLineOf(std::string_view text, std::string_view componentName) {
    int line = 1;
    // Lines count from 1; empty text skips the loop and gives 0. The first matching line wins.
    for (size_t start = 0; start < text.size(); ++line) {
        size_t end = text.find_first_of("\r\n", start);
        std::string_view row = text.substr(start, end == std::string_view::npos ? text.npos : end - start);
        // find_first_not_of treats these characters as a set, so any mix of spaces, tabs and the
        // three listed bytes is skipped.
        size_t word = row.find_first_not_of(" \t\xEF\xBB\xBF");
        if (word != row.npos && row.substr(word).starts_with("object ")) {
            // 7 is the length of "object ".
            std::string_view rest = row.substr(word + 7);
            // min() keeps npos from overrunning when the rest is all blanks.
            rest.remove_prefix(std::min(rest.find_first_not_of(" \t"), rest.size()));
            // The name must be followed by optional blanks and a colon, so looking for "Circle1"
            // does not match "object Circle10: TBoardHighlight".
            if (rest.starts_with(componentName)) {
                rest.remove_prefix(componentName.size());
                rest.remove_prefix(std::min(rest.find_first_not_of(" \t"), rest.size()));
                if (rest.starts_with(":"))
                    return line;
            }
        }
        // The last line may have no line end.
        if (end == std::string_view::npos)
            break;
        // CR LF is one line end; a lone CR or LF is one too.
        start = end + (text.substr(end, 2) == "\r\n" ? 2 : 1);
    }
    return 0;
}

std::string FormatFinding(const std::string& fileName, const BoardFinding& finding,
                          std::string_view severity) {
    std::string where = fileName;
    if (finding.Line != 0)
        where += ":" + std::to_string(finding.Line);
    if (finding.Column != 0)
        where += ":" + std::to_string(finding.Column);
    return where + ": " + std::string(severity) + ": " + finding.Text;
}
