// The scenario language in this process, against the fixture scene: each group of commands, its
// error paths, and where failures and errors are reported.
#include "Fixture.h"

#include <gtest/gtest.h>

namespace tg::simtest {
namespace {

// Runs small scripts through the scenario runner and checks what comes back. Most tests are
// tables: RunTable passes a case's script to RunFixture, then compares the exit code and looks for
// a piece of text in the output. Printing, screenshots and the rewarded video need more than one
// text or a callback, so they call RunFixture directly. Scripts that need objects load the scene
// themselves with `scene Fixture`; cases without that line test what works, or is refused, before
// a scene exists.
struct Case {
    // Goes only into the failure message, so it should tell a reader which row broke without
    // looking at the script.
    const char* name;
    // One command per line, split by \n and counted from 1. Expected texts such as "t.scn:3:" hold
    // that count, so adding a line above the tested command means changing the number too.
    const char* script;
    // 0 when all passes, 1 when an expectation is not met ("expected ..., got ..."), 2 when a line
    // cannot be carried out ("error: ..." or a usage text). Tables rely on the difference:
    // pressing a locked button gives 1, pressing an object that has no Button gives 2.
    int code;              // expected exit code
    const char* contains;  // expected in the output ("" for nothing in particular)
};

// Both checks are EXPECT, not ASSERT, so a broken row is reported and the remaining rows still
// run. A row that fails on code and text alike gives two messages.
void RunTable(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        RunOutput r = RunFixture(c.script);
        EXPECT_EQ(r.code, c.code) << c.name << "\n" << r.out;
        // Searching for "" finds it at position 0, so a row with an empty text passes here
        // whatever was printed. The text may stand anywhere in the output; a null pointer would
        // not do in place of "".
        EXPECT_NE(r.out.find(c.contains), std::string::npos) << c.name << ": missing \"" << c.contains << "\" in\n" << r.out;
    }
}

// How a name in a script leads to an object, component, field, element or clock. A class name
// alone needs one clear instance: Widget works while one is active, and becomes an error once
// /WidgetB is switched on too. An empty reference is no error: it equals null and counts as
// neither active nor visible. The 23-digit index is too big for 64 bits and must be echoed as
// written. For the clocks, a scale of 0.5 halves the 1/60 s frame to 0.0083333 while the unscaled
// step stays 0.0166667, and a scale of -3 is stored as 0.
TEST(Runner, References) {
    RunTable({
        {"class-wide needs no instance", "expect field Probe.total == 0", 0, ""},
        {"instance field without an instance", "expect field Probe.count == 0", 2, "t.scn:1: error: no instance of Probe"},
        {"instance field", "scene Fixture\nexpect field Probe.count == 0", 0, ""},
        {"object field, its Text", "scene Fixture\nexpect text Probe.target \"Hello\"", 0, ""},
        {"object field, its Image", "scene Fixture\nexpect fill Probe.target == 0.5", 0, ""},
        {"the fill amount itself", "scene Fixture\nexpect fill Probe.target.fillAmount == 0.5", 0, ""},
        {"array element, pseudo-field", "scene Fixture\nexpect field Probe.items[1].name == \"Zone\"", 0, ""},
        {"component array element's field", "scene Fixture\nexpect field Probe.sources[0].volume == 0.5", 0, ""},
        {"child by index, first component with the field", "scene Fixture\nexpect field /Stage/1.volume == 0.5", 0, ""},
        {"child by name below a field", "scene Fixture\nexpect field Probe.target/OK.interactable == true", 0, ""},
        {"name with a dot", "scene Fixture\nexpect field /Stage/Car.001.name == \"Car.001\"", 0, ""},
        {"bare class is its object", "scene Fixture\nexpect field Probe.name == \"Stage\"", 0, ""},
        {"active and visible", "scene Fixture\nexpect active /Stage/Hidden false\nexpect visible /Stage/Panel/OK true", 0, ""},
        {"several instances: the active one", "scene Fixture\nexpect field Widget.size == 1", 0, ""},
        {"several active, none published", "scene Fixture\nset /WidgetB.active true\nexpect field Widget.size == 1", 2,
         "t.scn:3: error: 2 instances of Widget (2 active in the hierarchy) and none is published"},
        {"enabled of a component", "scene Fixture\nset /Taxi.enabled false\nexpect field /Taxi.enabled == false", 0, ""},
        {"empty reference compares with null", "scene Fixture\nexpect field Probe.nothing == null", 0, ""},
        {"empty reference is not an object", "scene Fixture\nexpect active Probe.nothing true", 1,
         "t.scn:2: expected Probe.nothing active true, got an empty reference"},
        {"what is gone is neither active nor visible",
         "scene Fixture\nexpect active Probe.nothing false\nexpect visible Probe.nothing false", 0, ""},
        {"unknown class", "scene Fixture\nexpect field Nope.x == 1", 2, "t.scn:2: error: no class named Nope"},
        {"unknown field", "scene Fixture\nexpect field Probe.missing == 1", 2, "has no field missing"},
        {"index out of range", "scene Fixture\nexpect field Probe.items[5].name == \"x\"", 2, "`Probe.items` has 2 elements, no [5]"},
        {"an index past any array", "scene Fixture\nexpect field Probe.items[99999999999999999999999].name == 1", 2, "no [99999999999999999999999]"},
        {"no such child", "scene Fixture\nexpect active /Stage/Nope true", 2, "has no child Nope"},
        {"no such root", "scene Fixture\nexpect active /Nowhere true", 2, "no object /Nowhere"},
        {"a value has no fields", "scene Fixture\nexpect field Probe.count.x == 1", 2, "is a value"},
        {"an array's length", "scene Fixture\nexpect field Probe.items.Length == 2\nexpect field Probe.sources.Count == 1\n"
                              "expect field Probe.items == 2", 0, ""},
        {"an array needs an index", "scene Fixture\nexpect field Probe.items.name == 1", 2, "is an array"},
        {"a record element's members", "scene Fixture\nexpect field Probe.steps[1].Delay == 1.25\nexpect field Probe.steps[0].Name == \"banner\"\n"
                                      "set Probe.steps[0].Delay 2\nexpect field Probe.steps[0].Delay == 2\n"
                                      "expect field Probe.steps[1] == \"{Delay: 1.25, Name: video}\"", 0, ""},
        {"a record has only its members", "scene Fixture\nexpect field Probe.steps[0].Nope == 1", 2, "is a value"},
        {"a component reference as its object's path",
         "scene Fixture\nexpect field Probe.caption == \"/Stage/Panel\"\nexpect field Probe.caption == \"/Stage/Panel (Text)\"\n"
         "expect field Probe.caption != \"/Stage\"", 0, ""},
        {"the clocks", "scene Fixture\nset Time.timeScale 0.5\nexpect timescale == 0.5\nexpect field Time.timeScale == 0.5\n"
                       "advance 1\nexpect field Time.deltaTime == 0.0083333\nexpect field Time.unscaledDeltaTime == 0.0166667\nexpect field Time.unscaledTime > 1\nset Time.timeScale -3\n"
                       "expect timescale == 0", 0, ""},
        {"the clocks are read-only but the scale", "scene Fixture\nset Time.time 3", 2, ""},
        {"no such clock", "expect field Time.nope == 1", 2, "`Time` has no field nope"},
    });
}

TEST(Runner, Comparisons) {
    RunTable({
        {"float == within tolerance", "scene Fixture\nexpect field Probe.ratio == 0.10001", 0, ""},
        {"float == outside tolerance", "scene Fixture\nexpect field Probe.ratio == 0.1002", 1,
         "t.scn:2: expected Probe.ratio == 0.1002, got 0.1"},
        {"float !=", "scene Fixture\nexpect field Probe.ratio != 0.1002", 0, ""},
        {"orderings are exact", "scene Fixture\nexpect field Probe.ratio > 0.1\nexpect field Probe.ratio < 0.1", 1, "t.scn:3:"},
        {"whole numbers are exact", "scene Fixture\nset Probe.count 100000\nexpect field Probe.count == 100001", 1,
         "got 100000"},
        {"text", "scene Fixture\nexpect field Probe.label == \"start\"\nexpect field Probe.label != \"start\"", 1, "t.scn:3:"},
        {"booleans", "scene Fixture\nexpect field Probe.flag == false\nexpect field Probe.flag != true", 0, ""},
        {"booleans have no order", "scene Fixture\nexpect field Probe.flag < true", 2, "compare only with == and !="},
        {"unknown operator", "scene Fixture\nexpect field Probe.count ~ 1", 2, "is not a comparison"},
        {"time scale", "scene Fixture\nexpect timescale == 1\nexpect timescale < 1", 1, "t.scn:3: expected timescale < 1, got 1"},
        {"a field, not an object", "scene Fixture\nexpect field Probe.target == 1", 1, "got /Stage/Panel"},
        {"a widget compared with a value is what it shows", "scene Fixture\nexpect field Probe.caption == \"Hello\"\n"
                                                             "slider /Stage/Panel/Volume 0.25\nexpect field Probe.volume == 0.25\n"
                                                             "expect field Probe.caption != null\nexpect field Probe.caption == \"/Stage/Panel (Text)\"\n"
                                                             "expect field Probe.caption == \"Bye\"", 1,
         "t.scn:7: expected Probe.caption == \"Bye\", got \"Hello\""},
        {"a component is not a field", "scene Fixture\nexpect field Probe == 1", 2, "names a component, not a field"},
        {"number forms", "scene Fixture\nset Probe.ratio .5\nexpect field Probe.ratio == 5e-1\nset Probe.ratio -1e-3\n"
                         "expect field Probe.ratio < 0\nexpect field Probe.ratio == -0.001\nset Probe.count -2\n"
                         "expect field Probe.count <= -2\nadvance .5\nadvance 1e-3", 0, ""},
        {"quotes keep spaces, escapes and #", "scene Fixture\ncall Probe.SetLabel \"say \\\"hi\\\" \\\\ # here\"\n"
                                              "expect field Probe.label == \"say \\\"hi\\\" \\\\ # here\"", 0, ""},
    });
}

// Colours and vectors are compared number by number, not as text. A colour given three numbers
// takes alpha 1, so "(1, 1, 1)" equals white, but a position of three numbers differs from a list
// of four. In "#ff000080" the last byte is 128, and 128 / 255 = 0.50196, which matches 0.502 only
// through the tolerance. Strings such as "a, b" must stay text, where the space counts.
TEST(Runner, ColoursAndVectorsCompareByComponent) {
    RunTable({
        {"any notation of one colour", "scene Fixture\nexpect field /Stage/Panel.color == \"(1, 1, 1, 1)\"\n"
                                       "expect field /Stage/Panel.color == \"(1, 1, 1)\"\nexpect field /Stage/Panel.color == \"#ffffff\"\n"
                                       "expect field /Stage/Panel.color == \"RGBA(1.000, 1.000, 1.000, 1.000)\"\n"
                                       "expect field /Stage/Panel.color != \"(1, 0, 0, 1)\"", 0, ""},
        {"each component within the float tolerance", "scene Fixture\nset /Stage/Panel.color (0.15, 0.35, 0.9, 1)\n"
                                                      "expect field /Stage/Panel.color == \"(0.150001, 0.35, 0.9, 1)\"\n"
                                                      "expect field /Stage/Panel.color == (0.15, 0.35, 0.91, 1)", 1,
         "t.scn:4: expected /Stage/Panel.color == (0.15, 0.35, 0.91, 1), got (0.15, 0.35, 0.9, 1)"},
        {"set in another notation", "scene Fixture\nset /Stage/Panel.color \"#ff000080\"\n"
                                    "expect field /Stage/Panel.color == \"(1, 0, 0, 0.502)\"", 0, ""},
        {"vectors", "scene Fixture\nset /Stage.position \"(1, 2, 3)\"\nexpect field /Stage.position == \"(1, 2.00001, 3)\"\n"
                    "expect field /Stage.position != \"(1, 2, 3, 1)\"", 0, ""},
        {"text that only looks like a list stays text", "scene Fixture\nset Probe.label \"a, b\"\n"
                                                        "expect field Probe.label == \"a, b\"\nexpect field Probe.label != \"a,b\"", 0, ""},
        {"an unclosed vector is a bad line", "scene Fixture\nset /Stage.position (1, 2, 3", 2, "usage: set REF VALUE"},
    });
}

// Commands that act on the scene. `slider` runs the bound handler and `set` does not, which is why
// lastScale is still at -1 after the value became 0.75. `expect interactable` reads the widget's
// own flag, so /Stage/Panel/Frozen passes although its group blocks presses below it. 4294967296
// is 2^32, one past what 32 bits hold, and is refused, not wrapped to 0. In the byte-order mark
// row the script must not begin with a letter from a to f: C++ would read it as part of the \xBF
// escape.
TEST(Runner, Acting) {
    RunTable({
        {"press", "scene Fixture\npress Probe.target/OK\nexpect field Probe.count == 1", 0, ""},
        {"press a button that is not interactable", "scene Fixture\npress /Stage/Panel/Locked\nexpect field Probe.count == 0", 1,
         "t.scn:2: expected /Stage/Panel/Locked to be pressable, got not interactable"},
        {"press under a locked group", "scene Fixture\npress /Stage/Panel/Frozen/Inner", 1, "CanvasGroup on /Stage/Panel/Frozen"},
        {"press a hidden button", "scene Fixture\nset /Stage/Panel.active false\npress /Stage/Panel/OK", 1,
         "got hidden (a parent is inactive)"},
        {"interactable is the widget's flag", "scene Fixture\nexpect interactable /Stage/Panel/Frozen true\n"
                                              "expect interactable /Stage/Panel/Locked false\nexpect interactable /Stage/Panel/Volume true", 0, ""},
        {"press what is no button", "scene Fixture\npress /Stage/Hidden", 2, "has no Button"},
        {"slider fires its binding", "scene Fixture\nslider /Stage/Panel/Volume 0.25\nexpect field Probe.lastScale == 0.25", 0, ""},
        {"set fires nothing", "scene Fixture\nset /Stage/Panel/Volume.value 0.75\nexpect field /Stage/Panel/Volume.value == 0.75\n"
                              "expect field Probe.lastScale == -1", 0, ""},
        {"call with an int", "scene Fixture\ncall Probe.Add 5\nexpect field Probe.count == 5", 0, ""},
        {"call with a string", "scene Fixture\ncall Probe.SetLabel \"two words\"\nexpect field Probe.label == \"two words\"", 0, ""},
        {"call with a float and a bool", "scene Fixture\ncall Probe.Scale -.5\nexpect field Probe.lastScale == -0.5\n"
                                         "call Probe.SetFlag true\nexpect field Probe.flag == true\ncall Probe.SetFlag 0\n"
                                         "expect field Probe.flag == false", 0, ""},
        {"call with a bad bool", "scene Fixture\ncall Probe.SetFlag yes", 2, "Probe.SetFlag expects bool, got yes"},
        {"call on an object", "scene Fixture\ncall /Stage/Panel/OK.Press\nexpect field Probe.count == 1", 0, ""},
        {"call with a bad argument", "scene Fixture\ncall Probe.Add x", 2, "Probe.Add expects int, got x"},
        {"call with an extra argument", "scene Fixture\ncall Probe.Bump 1", 2, "takes no argument"},
        {"call without its argument", "scene Fixture\ncall Probe.Add", 2, "needs an argument"},
        {"unknown operation", "scene Fixture\ncall Probe.Nope", 2, "Probe has no operation Nope"},
        {"set a bad value", "scene Fixture\nset Probe.count abc", 2, "cannot set Probe.count to abc"},
        {"set what the field cannot hold", "scene Fixture\nset Probe.count 4294967296", 2, "cannot set Probe.count to 4294967296"},
        {"set a float past its range", "scene Fixture\nset Probe.ratio 1e39", 2, "cannot set Probe.ratio to 1e39"},
        {"set a float to no number", "scene Fixture\nset Probe.ratio nan", 2, "cannot set Probe.ratio to nan"},
        {"call with no number", "scene Fixture\ncall Probe.Scale inf", 2, "Probe.Scale expects float, got inf"},
        {"unknown command, and the run stops there", "scene Fixture\nfly away\nexpect field Probe.count == 9", 2,
         "t.scn:2: error: unknown command fly"},
        {"unknown scene", "scene Nowhere", 2, "no scene named \"Nowhere\""},
        {"a scene by build index", "scene 9\nexpect scene \"Fixture\"\nexpect field Probe.frames == 1", 0, ""},
        {"unclosed quote", "expect text /Stage \"Hello", 2, "a quoted string is not closed"},
        {"a byte-order mark and Windows line ends", "\xEF\xBB\xBFscene Fixture\r\nexpect text Probe.target \"Hello\"\r\n", 0, ""},
        {"comments and blank lines", "# a comment\n\nscene Fixture   # trailing\nexpect text Probe.target \"Hello\" # x", 0, ""},
    });
}

// `enter` and `leave` take a path or a tag and need a taxi. A trigger that exists but is inactive
// or disabled fails as an expectation (1), as does a tag no active trigger carries or a taxi whose
// collider is off. A path with no trigger on or below it, or no taxi at all, is an error (2). The
// Recorder's counters show that the callbacks ran, and how often.
TEST(Runner, Contacts) {
    RunTable({
        {"enter a trigger", "scene Fixture\nenter /Stage/Zone\nexpect field Recorder.enters == 1\nexpect field Recorder.lastOther == \"Zone\"", 0,
         ""},
        {"a quoted tag", "scene Fixture\nenter \"tag:park_collider\"\nexpect field Recorder.enters == 1", 0, ""},
        {"enter by tag, then leave", "scene Fixture\nenter tag:park_collider\nleave /Stage/Zone\nexpect field Recorder.exits == 1", 0, ""},
        {"inactive trigger", "scene Fixture\nenter /Stage/Hidden\nexpect field Recorder.enters == 0", 1,
         "t.scn:2: expected the trigger /Stage/Hidden to be active in the hierarchy, got inactive"},
        {"disabled trigger", "scene Fixture\nset /Stage/Zone.enabled false\nenter /Stage/Zone", 1, "to be enabled, got disabled"},
        {"no active trigger with that tag", "scene Fixture\nenter tag:water", 1, "expected an active trigger tagged \"water\", got none"},
        {"the taxi's collider is off", "scene Fixture\nset /Taxi.enabled false\nenter /Stage/Zone", 1, "the taxi's collider"},
        {"no trigger there", "scene Fixture\nenter /Stage/Panel", 2, "no trigger collider on or below /Stage/Panel"},
        {"no taxi", "enter tag:water", 2, "no taxi"},
        {"collide", "scene Fixture\ncollide trafic\nexpect field Recorder.hits == 1\nexpect field Recorder.lastHitTag == \"trafic\"", 0, ""},
    });
    // The stand-in body of a collision does not outlive its frame.
    RunOutput r = RunFixture("scene Fixture\ncollide public\nframes 1\nprint tree");
    // Checked first because a run that stopped before `print tree` would also lack the name
    // searched for below, and the next check would then pass without proving anything.
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.out.find("scenario-body"), std::string::npos) << r.out;
}

// Loading the scene already runs one frame, so expected counts are one above the frames asked for:
// 0.5 s at 1/60 s is 30, giving 31. Time left over carries to the next `advance`: six times 0.01 s
// is 3.6 frames and four run, giving 5, where rounding each call up would give 7. During a
// full-screen ad or `app pause` time passes but Probe.frames stands still. The ad case brackets
// the end of a 5 s ad: still up after 4.9 s, gone after 5.1 s.
TEST(Runner, Time) {
    RunTable({
        {"the scene's first frame, then N frames", "scene Fixture\nframes 10\nexpect field Probe.frames == 11", 0, ""},
        {"advance in frames of dt", "scene Fixture\nadvance 0.5\nexpect field Probe.frames == 31", 0, ""},
        {"short advances add up", "scene Fixture\nadvance 0.01\nadvance 0.01\nadvance 0.01\nadvance 0.01\nadvance 0.01\nadvance 0.01\n"
                                  "expect field Probe.frames == 5", 0, ""},
        {"dt", "dt 0.1\nscene Fixture\nadvance 1\nexpect field Probe.frames == 11", 0, ""},
        {"scheduled call", "scene Fixture\ncall Probe.Later\nexpect invoking Probe.Bump true\nadvance 0.9\nexpect field Probe.count == 0\n"
                           "advance 0.2\nexpect field Probe.count == 1\nexpect invoking Probe.Bump false", 0, ""},
        {"negative advance", "advance -1", 2, "must not be negative"},
        {"zero dt", "dt 0", 2, "above 0"},
        {"a full-screen ad is the background",
         "scene Fixture\nadvance 4\nexpect ad interstitial loaded\ncall Mediation_AdsManager.show_intersetial_ad\n"
         "expect ad interstitial visible\nexpect field Probe.pauses == 1\nexpect field Probe.frames == 241\nadvance 4.9\n"
         "expect field Probe.frames == 241\nexpect field Probe.resumes == 0\nadvance 0.2\nexpect field Probe.resumes == 1\n"
         "expect field Probe.frames > 241\nexpect ad interstitial hidden", 0, ""},
        {"app pause stops the frames", "scene Fixture\napp pause\nexpect field Probe.pauses == 1\nframes 30\nexpect field Probe.frames == 1\n"
                                       "app resume\nexpect field Probe.resumes == 1\nframes 1\nexpect field Probe.frames == 2", 0, ""},
    });
}

// Values a script could slip in that would otherwise hang the run or store nonsense: each is
// refused with its line, while the edges that make sense still run.
TEST(Runner, OutOfRangeValuesAreRefused) {
    // Limits are tested on both sides where they matter. A dt of 0.0001 is accepted and gives 1 +
    // 2 = 3 frames; with 1e-300 one second would need 1e300 frames. 3.4e38 just fits below the
    // largest 32-bit float, about 3.403e38, and 1e39 does not. An ad of 3600 s is allowed, and
    // must be hidden once the scene has been loaded again.
    RunTable({
        {"a frame far below the floor", "dt 1e-300", 2, "t.scn:1: error: dt:"},
        {"the floor itself", "dt 0.0001\nscene Fixture\nframes 2\nexpect field Probe.frames == 3", 0, ""},
        {"a negative seed", "seed -1", 2, "t.scn:1: error: seed: the seed must not be negative"},
        {"negative memory", "memory -5", 2, "t.scn:1: error: memory: megabytes must not be negative"},
        {"negative touches", "touches -3", 2, "t.scn:1: error: touches: the count must not be negative"},
        {"a float past the float range", "prefs setf K 1e39", 2, "t.scn:1: error: prefs setf: 1e39 does not fit"},
        {"a float past the float range, negative", "prefs setf K -1e39", 2, "does not fit in a 32-bit float"},
        {"the largest float", "prefs setf K 3.4e38\nexpect prefs K > 3e38", 0, ""},
        {"an ad that would outlast the run", "ads duration 1e9", 2, "t.scn:1: error: full-screen duration must be a number of seconds from 0 to 3600"},
        {"a load that would outlast the run", "ads latency 1e9", 2, "from 0 to 3600"},
        {"an hour-long ad still ends", "ads duration 3600\nscene Fixture\nadvance 4\ncall Mediation_AdsManager.show_intersetial_ad\n"
                                       "expect ad interstitial visible\nscene Fixture\nexpect ad interstitial hidden", 0, ""},
    });
}

TEST(Runner, SetUp) {
    RunTable({
        {"device facts", "network none\nmemory 3000\ntouches 2\nscene Fixture\nexpect field Probe.network == 0\n"
                         "expect field Probe.memory == 3000\nexpect field Probe.touches == 2", 0, ""},
        {"pointer motion lasts one frame", "scene Fixture\npointer move 4 0\nframes 1\nexpect field Probe.mouseX == 4\nframes 1\n"
                                           "expect field Probe.mouseX == 0", 0, ""},
        {"pointer placed", "scene Fixture\npointer at 0 1\npointer down 0.25 0.75\npointer up 1 0\npointer down\npointer up", 0, ""},
        {"pointer off the screen", "pointer at 1.5 0.5", 2, "t.scn:1: error: pointer at: X and Y are screen fractions from 0 to 1"},
        {"pointer down with one coordinate", "pointer down 0.5", 2, "usage: pointer down|up [X Y]"},
        {"pointer at takes two", "pointer at 0.5", 2, "usage: pointer at X Y"},
        {"defaults", "scene Fixture\nexpect field Probe.network == 2\nexpect field Probe.memory == 4096", 0, ""},
        {"prefs of each type", "prefs set A 3\nprefs setf B 0.5\nprefs sets C \"x y\"\nexpect prefs A == 3\nexpect prefs B == 0.50001\n"
                               "expect prefs C == \"x y\"\nexpect prefs D == 0\nexpect prefs D == \"\"\nexpect prefs A == \"3\"", 1,
         "t.scn:9: expected prefs \"A\" == \"3\", got 3"},
        {"prefs clear", "prefs set A 3\nprefs clear\nexpect prefs A == 0\nexpect prefs A != 3", 0, ""},
        {"prefs set takes an int", "prefs set A 0.5", 2, "is not an integer"},
        {"prefs set takes a 32-bit int", "prefs set A 4294967296", 2, "does not fit in 32 bits"},
        {"services", "remote AllAds false\nremote fetch throttled\nanalytics deps missing\nads fill all off\nads fill banner on\n"
                     "ads latency 1\nads duration 2\nads viewer close\nads event rewarded reward", 0, ""},
        {"unknown fetch outcome", "remote fetch maybe", 2, "usage: remote"},
        {"unknown ad format", "ads fill bogus on", 2, "unknown format bogus"},
        {"bad latency", "ads latency -1", 2, "t.scn:1: error:"},
        {"seed", "seed 5\nseed x", 2, "t.scn:2: error: seed: `x` is not an integer"},
    });
}

// Event parameters match by value or by spelling, depending on how they were logged. `level` is a
// number, so 2.0 matches 2 and the quoted "3" matches 3. `unit` is the text "1234", so 1234
// matches but 1234.0 does not. When no event fits, the message lists the parameters of the first
// one with that name. `events clear` and `log clear` drop what was recorded before them, so the
// checks for absence that follow can pass.
TEST(Runner, EventsAndLog) {
    RunTable({
        {"event with its parameters", "scene Fixture\ncall Probe.Log \"lvl\"\nexpect event \"lvl\"\n"
                                      "expect event \"lvl\" count 1 level=3 where=\"stage\"\nexpect event \"lvl\" level=4", 1,
         "t.scn:5: expected event \"lvl\" level=4, got none of 1 \"lvl\" event(s), the first with level=3 where=\"stage\" unit=\"1234\""},
        {"text and numbers as the author wrote them", "scene Fixture\ncall Probe.Log \"lvl\"\n"
                                                      "expect event \"lvl\" unit=1234 level=\"3\" where=stage\n"
                                                      "expect event \"lvl\" unit=1234.0", 1,
         "t.scn:4: expected event \"lvl\" unit=1234.0, got none"},
        {"numbers match by value", "scene Fixture\ncall Probe.LogLevel 2\nexpect event \"level_end\" value=0.0025 level=2.0", 0, ""},
        {"count", "scene Fixture\ncall Probe.LogLevel 2\ncall Probe.LogLevel 2\nexpect event \"level_end\" count 1", 1,
         "expected event \"level_end\" count 1, got 2"},
        {"no-event and clear", "scene Fixture\ncall Probe.Log \"lvl\"\nevents clear\nexpect no-event \"lvl\"", 0, ""},
        {"no-event fails", "scene Fixture\ncall Probe.Log \"lvl\"\nexpect no-event \"lvl\"", 1, "expected no event \"lvl\", got 1"},
        {"log lines", "scene Fixture\ncall Probe.Say \"hello world\"\nexpect log \"hello\"\nexpect log \"hello\" count 1\nlog clear\n"
                      "expect no-log \"hello\"", 0, ""},
        {"log count fails", "scene Fixture\ncall Probe.Say \"hello\"\nexpect log \"hello\" count 2", 1, "expected 2 log lines with \"hello\", got 1"},
    });
}

TEST(Runner, Printing) {
    // The order matters: Music is disabled before the tree is printed, the preference is stored
    // before `print prefs`, and the event and log line exist before their own print commands.
    RunOutput r = RunFixture(
        "scene Fixture\nset /Stage/Music.enabled false\nprint tree\nprint Probe\nprint Probe.items\nprefs set Mode 2\nprint prefs\n"
        "call Probe.LogLevel 4\nprint events\ncall Probe.Say \"said\"\nprint log");
    EXPECT_EQ(r.code, 0) << r.out;
    // Leading spaces check the indentation, and the final \n checks that nothing follows, so
    // "Stage : Probe\n" fails if Stage gets another component after Probe. The texts are searched
    // for separately; their order in the output is not tested.
    for (const char* want : {
             "Stage : Probe\n",                      // tree: components
             "  Hidden [inactive] : BoxCollider\n",    // own flag
             "  Music : AudioSource (disabled)\n",     // disabled components
             "  Zone #park_collider : BoxCollider\n",  // tags
             "Probe on /Stage\n",                      // a component's fields
             "  enabled = true\n",
             "  total (class-wide) = 0\n",
             "  count = 0\n",
             "Probe.items = [/Stage/Panel, /Stage/Zone]\n",
             "Mode = 2 (int)\n",
             "level_end level=4 value=0.0025\n",
             "[info] said\n",
         })
        EXPECT_NE(r.out.find(want), std::string::npos) << "missing \"" << want << "\" in\n" << r.out;
}

}  // namespace
}  // namespace tg::simtest

namespace tg::simtest {
namespace {

TEST(Runner, ScreenshotsGoToTheFrontEnd) {
    // Headless: accepted, nothing written.
    EXPECT_EQ(RunFixture("screenshot shot.png").code, 0);
    // A front end that draws: the command hands it the file, and its error stops the run.
    std::vector<std::string> asked;
    sim::RunOptions o;
    // Returning nothing means the file was accepted; returning a text makes the command an error
    // carrying that text. `asked` is captured by reference, so it has to live until RunFixture
    // returns.
    o.screenshot = [&](const std::string& file) -> std::optional<std::string> {
        // Noted before the outcome is decided, so a refused file is listed as well.
        asked.push_back(file);
        if (file == "bad.png") return std::string("cannot write it");
        return std::nullopt;
    };
    // The first name needs its quotes because of the space; the third is there only to show that
    // the run does not get that far.
    RunOutput r = RunFixture("screenshot \"a b.png\"\nscreenshot bad.png\nscreenshot never.png", o);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.out.find("t.scn:2: error: screenshot bad.png: cannot write it"), std::string::npos) << r.out;
    // The quotes are gone from "a b.png", and never.png is missing because the error ended the
    // run. The extra parentheses around the vector keep the macro from splitting its arguments at
    // the comma between the braces.
    EXPECT_EQ(asked, (std::vector<std::string>{"a b.png", "bad.png"}));
}

}  // namespace
}  // namespace tg::simtest

namespace tg::simtest {
namespace {

// While a rewarded video is up the game is in the background; its events wait for the first
// frame after the resume event, at `ads duration`, in the viewer's order. (No app-open ad: it
// would go up on the resume, the facade not having shown this video.)
TEST(Runner, ARewardedVideoIsDeliveredInTheFirstFrameAfterTheResume) {
    struct ViewerCase {
        const char* viewer;
        // Compared whole, so order, frame numbers and the space after the last note all count.
        // Pause and resume share frame 249 because no frame runs while the video is up; the reward
        // and the closing come in 250, the next one.
        const char* trace;  // each note carries the world frame it came in
    };
    // The type is spelled out for each element because a loop over a braced list cannot deduce it
    // from bare braces. A viewer who closes early gets no reward note, but still gets the closing
    // one.
    for (const ViewerCase& c : {ViewerCase{"earn", "pause@249 resume@249 reward@250 closed@250 "},
                                ViewerCase{"close", "pause@249 resume@249 closed@250 "}}) {
        // The first {} takes the viewer, the second the expected trace; a literal brace added to
        // this script would have to be doubled. The 4 s give the ad time to load and bring
        // Probe.frames to 1 + 240 = 241. Probe's count and the world frame in the notes differ
        // (241 against 249), so one cannot stand for the other. After 4.9 s only the pause may be
        // noted; 0.2 s later the 5 s are over and the rest must have arrived.
        RunOutput r = RunFixture(fmt::format(
            "ads viewer {}\nads fill appopen off\nscene Fixture\nadvance 4\nexpect ad rewarded loaded\ncall AdWatcher.Show\n"
            "expect ad rewarded visible\nexpect field Probe.frames == 241\nadvance 4.9\nexpect field Probe.frames == 241\n"
            "expect field AdWatcher.trace == \"pause@249 \"\nadvance 0.2\nexpect field AdWatcher.trace == \"{}\"\n"
            "expect field Probe.frames > 241\nexpect ad rewarded hidden",
            c.viewer, c.trace));
        // One exit code covers all the expectations inside the script; the printed output names
        // the line that failed.
        EXPECT_EQ(r.code, 0) << c.viewer << "\n" << r.out;
    }
}

}  // namespace
}  // namespace tg::simtest
