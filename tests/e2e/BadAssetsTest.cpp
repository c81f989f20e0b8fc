// The game must survive every kind of broken asset: it reports what it could not load and
// still plays every screen.
#include "Game.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>

#include <unistd.h>

using namespace e2e;
namespace fs = std::filesystem;

namespace
{

enum class Damage
{
    Missing,
    Truncated,
    RandomBytes,
    EnormousSize,
    WholeFolderMissing,
};

struct BadAsset
{
    std::string file; // under assets/
    Damage damage;
    std::string expectedError; // a piece of a line on standard error; empty: none required
};

void PrintTo(const BadAsset& c, std::ostream* out)
{
    *out << c.file << " " << static_cast<int>(c.damage);
}

std::string readAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeAll(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A valid PNG signature and header that claims 60000 x 60000 pixels, with no image data.
std::string enormousPng()
{
    const unsigned char bytes[] = {0x89, 'P',  'N',  'G',  0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00,
                                   0x0D, 'I',  'H',  'D',  'R',  0x00, 0x00, 0xEA, 0x60, 0x00, 0x00,
                                   0xEA, 0x60, 0x08, 0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                   0x00, 0x00, 0x00, 0x00, 'I',  'E',  'N',  'D',  0xAE, 0x42, 0x60, 0x82};
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// A copy of the build's assets with one file damaged, in a folder of its own.
class DamagedGameFolder
{
public:
    explicit DamagedGameFolder(const BadAsset& bad)
        : root(fs::temp_directory_path() /
               ("fuelrun-bad-" + std::to_string(::getpid()) + "-" + std::to_string(++counter)))
    {
        fs::remove_all(root);
        fs::create_directories(root);
        if (bad.damage == Damage::WholeFolderMissing)
            return;
        fs::copy(fs::path(FUELRUN_BUILD_DIR) / "assets", root / "assets", fs::copy_options::recursive);
        const fs::path target = root / "assets" / bad.file;
        const std::string original = readAll(target);
        std::mt19937 random(static_cast<unsigned>(original.size()));
        switch (bad.damage)
        {
        case Damage::Missing:
            fs::remove(target);
            break;
        case Damage::Truncated:
            writeAll(target, original.substr(0, original.size() / 2));
            break;
        case Damage::RandomBytes:
        {
            std::string noise(original.size(), '\0');
            std::generate(noise.begin(), noise.end(), [&] { return static_cast<char>(random() & 0xFF); });
            writeAll(target, noise);
            break;
        }
        case Damage::EnormousSize:
            writeAll(target, enormousPng());
            break;
        case Damage::WholeFolderMissing:
            break;
        }
    }
    ~DamagedGameFolder() { fs::remove_all(root); }
    std::string path() const { return root.string(); }

private:
    static inline int counter = 0;
    fs::path root;
};

bool anyLineContains(const std::vector<std::string>& lines, const std::string& part)
{
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.find(part) != std::string::npos; });
}

// From the start to the menu: a key skips the splash once its logo shows; without the logo
// there is nothing to see, and the splash hands over by itself after its 5 s fade.
void reachMenu(Game& game, const BadAsset& bad)
{
    const bool logo = bad.damage != Damage::WholeFolderMissing && bad.file != "StudioLogo.png";
    if (logo)
    {
        ASSERT_TRUE(game.waitForScreen(SplashScreen));
        game.moveMouse(OffTheButtons.x, OffTheButtons.y);
        game.key("space");
    }
    // Whatever is damaged; with no font the buttons shrink to 48 x 32, still around their centres.
    ASSERT_TRUE(game.waitForMenuWithoutPictures(20s));
}

// A drive without a picture of the road nor the car shows the tutorial's fuel gauge only
// after its first lesson, some 9 s in.
constexpr Duration DriveWithoutPictures = 30s;

// Splash, menu, the tutorial, the menu, level one, the menu, and out through Escape.
void playTheScreens(Game& game, const BadAsset& bad)
{
    ASSERT_NO_FATAL_FAILURE(reachMenu(game, bad));

    ASSERT_TRUE(game.press(TutorialButton));
    ASSERT_TRUE(game.waitForScreen(TutorialScreen, DriveWithoutPictures));
    game.key("Escape");
    ASSERT_TRUE(game.waitForMenuWithoutPictures());

    ASSERT_TRUE(game.press(PlayButton));
    ASSERT_TRUE(game.waitForScreen(LevelOneScreen));
    game.key("Escape");
    ASSERT_TRUE(game.waitForMenuWithoutPictures());
    game.key("Escape");
}

class BadAssets : public ::testing::TestWithParam<BadAsset>
{
};

} // namespace

TEST_P(BadAssets, GameReportsItAndStillPlaysEveryScreen)
{
    const BadAsset& bad = GetParam();
    const DamagedGameFolder folder(bad);
    Game::Options options;
    options.workingDirectory = folder.path();
    Game game(options);

    ASSERT_NO_FATAL_FAILURE(playTheScreens(game, bad));
    EXPECT_EQ(game.waitForExit(20s), 0);

    const auto out = game.lines();
    EXPECT_EQ(std::count(out.begin(), out.end(), "Loading font..."), 1);
    if (!bad.expectedError.empty())
    {
        EXPECT_TRUE(anyLineContains(game.process().stderrLines(), bad.expectedError)) << bad.expectedError;
    }
}

namespace
{
std::vector<BadAsset> badAssetCases()
{
    // Pictures loaded through the game's sprite entities report with the game's own line;
    // the scenes' own pictures are reported by SFML, which names the file.
    const std::vector<std::pair<std::string, bool>> pictures = {
        {"car-animated.png", true},   {"Obstacles/traffic_cone.png", true},
        {"Obstacles/Wall.png", true}, {"Obstacles/fuel.png", false},
        {"Obstacles/repair.png", false}, {"racing_bg.png", false},
        {"StudioLogo.png", false},    {"background.png", false},
        {"title.png", false},         {"wall-tile.png", false},
    };
    std::vector<BadAsset> cases;
    int alternate = 0;
    for (const auto& [file, ownLine] : pictures)
    {
        // fuel and repair kits only appear at random, so their lines are not required
        const bool alwaysLoaded = ownLine || file.rfind("Obstacles/", 0) != 0;
        const bool loadedInFlow = alwaysLoaded && file != "wall-tile.png";
        const std::string expected =
            !loadedInFlow ? "" : ownLine ? "Failed to load texture: assets/" + file : "assets/" + file;
        cases.push_back({file, Damage::Missing, expected});
        cases.push_back({file, ++alternate % 2 ? Damage::Truncated : Damage::RandomBytes, expected});
    }
    cases.push_back({"car-animated.png", Damage::EnormousSize, "Failed to load texture: assets/car-animated.png"});
    cases.push_back({"StudioLogo.png", Damage::EnormousSize, "assets/StudioLogo.png"});
    cases.push_back({"jersey.ttf", Damage::Missing, "assets/jersey.ttf"});
    cases.push_back({"jersey.ttf", Damage::RandomBytes, ""});
    cases.push_back({"", Damage::WholeFolderMissing, "Failed to load texture: assets/car-animated.png"});
    return cases;
}
} // namespace

std::string caseName(const ::testing::TestParamInfo<BadAsset>& info)
{
    static const char* const damages[] = {"missing", "truncated", "random", "enormous", "folder_missing"};
    std::string name = info.param.file + "_" + damages[static_cast<int>(info.param.damage)];
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(EveryKind, BadAssets, ::testing::ValuesIn(badAssetCases()), caseName);

TEST(BadAssetsFullDrive, WithNoAssetsAtAllADriveStillReachesTheEndScreen)
{
    const BadAsset noAssets{"", Damage::WholeFolderMissing, ""};
    const DamagedGameFolder folder(noAssets);
    Game::Options options;
    options.workingDirectory = folder.path();
    Game game(options);

    ASSERT_NO_FATAL_FAILURE(reachMenu(game, noAssets));
    ASSERT_TRUE(game.press(TutorialButton));
    // An invisible car touches nothing, so the tank runs dry after 40 seconds.
    ASSERT_TRUE(game.waitForScreen(TutorialScreen, DriveWithoutPictures));
    ASSERT_TRUE(game.waitForScreen(EndOfDriveScreen, 60s));
    game.key("Escape");
    ASSERT_TRUE(game.waitForMenuWithoutPictures());
    game.key("Escape");
    EXPECT_EQ(game.waitForExit(20s), 0);
}
