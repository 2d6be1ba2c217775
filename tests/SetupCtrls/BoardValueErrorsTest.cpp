// Values a board class does not accept, each read inside a form as a card maker would write it: the
// reader refuses the definition at the value's line and names the fault.
#include "SetupCtrls/BoardHighlight.h"
#include "SetupCtrls/BoardImage.h"
#include "SetupCtrls/RadioPanel.h"
#include "SetupCtrls/TwoJumper.h"
#include "platform/Forms.h"
#include "platform/Reader.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct BadValue {
    const char* what;
    const char* className;
    const char* property; // the line written inside the object
    const char* message;
};
// A failing row is shown by its name.
void PrintTo(const BadValue& value, std::ostream* out) {
    *out << value.what;
}

class BoardValueErrors : public testing::TestWithParam<BadValue> {};

TEST_P(BoardValueErrors, AreReadErrorsAtTheValuesLine) {
    const BadValue& value = GetParam();
    const std::string definition = std::string("object HostForm: TForm\n") + // 1
                                   "  object Probe: " + value.className + "\n" + // 2
                                   "    " + value.property + "\n" +              // 3
                                   "  end\n"
                                   "end\n";
    TForm form(nullptr);
    try {
        DefinitionReader(definition, "HostForm.board").ReadInto(&form);
        FAIL() << "no error raised";
    } catch (const EReadError& error) {
        const std::string message = error.what();
        EXPECT_EQ(error.Line(), 3) << message;
        EXPECT_NE(message.find(value.message), std::string::npos) << message;
    }
}

INSTANTIATE_TEST_SUITE_P(
    BoardClasses, BoardValueErrors,
    testing::Values(
        BadValue{"HighlightType", "TBoardHighlight", "HighlightType = htPurple", "unknown value 'htPurple'"},
        BadValue{"HighlightPanel", "TBoardHighlight", "RadioPanel = NoSuchPanel", "NoSuchPanel"},
        BadValue{"JumperOrientation", "TTwoJumper", "Orientation = otSideways", "unknown value 'otSideways'"},
        BadValue{"JumperBorderStyle", "TTwoJumper", "BorderStyle = bsDouble", "unknown value 'bsDouble'"},
        // A panel's FinalAnchors stands in for Anchors, its caption stays empty and its font comes
        // from its parent.
        BadValue{"PanelAnchors", "TRadioPanel", "Anchors = [akLeft]", "TRadioPanel has no property 'Anchors'"},
        BadValue{"PanelCaption", "TRadioPanel", "Caption = 'Filters'", "TRadioPanel has no property 'Caption'"},
        BadValue{"PanelFont", "TRadioPanel", "Font.Name = 'Tahoma'", "TRadioPanel has no property 'Font.Name'"},
        BadValue{"BoardFirst", "TBoardImage", "First = NoSuchCircle", "NoSuchCircle"}),
    [](const testing::TestParamInfo<BadValue>& info) { return std::string(info.param.what); });

} // namespace
