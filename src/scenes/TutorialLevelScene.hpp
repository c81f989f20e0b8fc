#pragma once

#include "scenes/Drive.hpp"
#include "scenes/Scene.hpp"
#include "ui/Label.hpp"

#include <cstdint>
#include <vector>

// The guided first drive: three obstacles placed by hand, the gauges brought in one at a
// time with a line of explanation each, and time running back instead of damage until the
// lesson is over. Then obstacles come at random and every touch hurts.
class TutorialLevelScene : public Scene
{
public:
    explicit TutorialLevelScene(SceneManager& sceneManager);
    ~TutorialLevelScene() override = default;

    void onEnter() override;
    void onExit() override;
    void update(float frameSeconds) override;
    void render(sf::RenderTarget& target) override;
    void handleEvent(const sf::Event& event) override;

    void reset();

    // Read-only views for tests and tools.
    const Drive& getDrive() const { return drive; }
    bool isRewinding() const { return rewinding; }
    float getRewindTime() const { return rewindTime; }
    std::uint8_t getTutorialStep() const { return tutorialStep; }
    const std::vector<Label>& getTutorialTexts() const { return tutorialTexts; }
    // Lets tests put obstacles where they want them.
    ObstacleManager& getObstacles() { return drive.obstacles; }

private:
    void handleCollision();
    void advanceLesson();

    Drive drive;
    bool rewinding = false;
    float rewindTime = 0.f; // seconds of step since the current rewind began
    std::uint8_t tutorialStep = 0;
    std::vector<float> stepDistances;
    std::vector<Label> tutorialTexts;
};
