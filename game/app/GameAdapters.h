/*
 * Adapts the renderer's view, the sound object and the SDL desktop to the controller's interfaces,
 * and gives the frame the controller's overlay and preferences. Each adapter holds a reference to
 * the object it wraps, except SoundAdapter, which owns its PellamSound and starts it in its
 * constructor. Nearly every ViewAdapter call goes straight to the MyZephGLView. ViewAdapter also
 * keeps the model array pointer so that setSunVectorFromTime can find the sky dome and set its
 * time, its sun and the erase colour. FrameLink refills its overlay from the controller both when
 * the overlay is drawn and when its print is folded.
 */
#pragma once
// The game's real neighbours fitted to what the controller asks of them: the renderer's view,
// the sound object, the input object and the desktop. Only the executable links these.
#include <functional>

#include "game/GameController.h"
#include "game/VADArizodazar2.h"
#include "input/PellamJoySub.h"
#include "platform/ui/UiLayer.h"
#include "render/MyZephGLView.h"
#include "sound/PellamSound.h"
#include "render/FrameServices.h"

namespace pellam {

// The controller's answers to what the frame asks: identification squares, the overlay.
class FrameLink : public render::FrameServices {
public:
    // Only a reference is kept, so the controller must outlive this link.
    explicit FrameLink(VADArizodazar2& controller) : controller_(controller) {}
    bool useIDSquares() override { return controller_.prefs().useIDSquares; }
    bool useCloseUpIDSquares() override { return controller_.prefs().useCloseUpIDSquares; }
    // The controller's flag, which hides the pause and replay texts from the shot, is cleared here
    // as the frame that takes the shot asks for it.
    bool getAndClearScreenShotPending() override { return controller_.getAndClearScreenShotPending(); }
    // Refills the overlay from the controller and draws each of its texts. When the veil is on and
    // its alpha is above zero, it then covers the whole 2D view with one quad in the veil's
    // colour, with alpha capped at 1.
    void debugchance(render::MyZephGLView& view) override;
    // Folds one hash from several things in turn. It starts from the toolkit's print, or
    // platform::kPrintStart when none is set. It then adds each overlay text's length-prefixed
    // bytes (the first byte plus that many), its place and its size, then the veil flag, colour
    // and alpha, then whether a screenshot is pending.
    uint64_t flatPrint() override;
    // The print of the toolkit's windows for this frame (built once, drawn by the frame observer).
    void setToolkitPrint(std::function<uint64_t()> print) { toolkitPrint_ = std::move(print); }
    // What the overlay laid over the frame last shown (a resting frame shows the same).
    const Overlay& drawn() const { return overlay_; }

private:
    VADArizodazar2& controller_;
    // Written by both debugchance and flatPrint through the controller, and read back by drawn().
    Overlay overlay_;
    // Empty until setToolkitPrint is called; flatPrint then starts its hash from
    // platform::kPrintStart instead.
    std::function<uint64_t()> toolkitPrint_;
};

// Forwards the controller's view calls to one MyZephGLView, held by reference, which must outlive
// the adapter.
class ViewAdapter : public ControllerView {
public:
    explicit ViewAdapter(render::MyZephGLView& view) : view_(view) {}

    // The pointer is kept here as well as in the view, because setSunVectorFromTime looks up the
    // sky dome in it.
    void setModelArray(ModelArray* models) override {
        models_ = models;
        view_.setModelArray(models);
    }
    void setController(ControllerServices* controller) override { view_.setController(controller); }
    void setMessageLines(uint8_t (*lines)[256]) override { view_.setMessageLines(lines); }
    void setPlayOpening(bool play) override { view_.setPlayOpening(play); }
    void setScreenSaveType(int32_t type) override { view_.setScreenSaveType(type); }
    void setNetworkTypeSize(double size) override { view_.setNetworkTypeSize(size); }
    double getNetworkTypeSize() override { return view_.getNetworkTypeSize(); }
    void setGlobalCameraPosition(const QNion* pose) override { view_.setGlobalCameraPosition(pose); }
    void setCameraViewToVectorX(double x, double y, double z, double bank) override {
        view_.setCameraViewToVectorX(x, y, z, bank);
    }
    // The view takes 1 or 0 rather than a bool.
    void setVBLSyncing(bool on) override { view_.setVBLSyncing(on ? 1 : 0); }
    void doLoadingFeedback() override { view_.doLoadingFeedback(); }
    void setDoFeedback(bool on) override { view_.setDoFeedback(on ? 1 : 0); }
    void showLoadingProgress(double done) override { view_.showLoadingProgress(done); }
    bool drawLastLoadingPicture() override { return view_.drawLastLoadingPicture(); }
    // The int argument is dropped; the view's call takes none.
    void setWindowLevelToNormal(int32_t) override { view_.setWindowLevelToNormal(); }
    void setWindowLevelToFront(int32_t) override { view_.setWindowLevelToFront(); }
    bool getVRAMOkay() override { return view_.getVRAMOkay(); }
    int64_t getVRAM() override { return view_.getVRAM(); }
    int64_t getTotalVRAMUsed() override { return view_.getTotalVRAMUsed(); }
    void setCameraInsideItem(long modelIndex) override { view_.setCameraInsideItem(modelIndex); }
    long getCameraInsideItem() override { return view_.getCameraInsideItem(); }
    void setCameraInsideItem2(long modelIndex) override { view_.setCameraInsideItem2(modelIndex); }
    void setDrawSecondWindow(bool on) override { view_.setDrawSecondWindow(on); }
    void setSecondAircraftCamera(long modelIndex) override { view_.setSecondAircraftCamera(modelIndex); }
    void setSecondGlobalCameraPosition(const QNion* pose) override { view_.setSecondGlobalCameraPosition(pose); }
    // Returns a pointer into the Position of the camera object the view returns, rather than a
    // copy of the three values.
    const double* getCameraPosition() override { return view_.getCameraPosition()->Position.data(); }
    std::array<double, 3> getNearPlane() override { return view_.worldNearPlane().asArray(); }
    void setWorldNearLimit(double ft) override { view_.setWorldNearLimit(ft); }
    std::array<double, 3> getSecondNearPlane() override { return view_.secondNearPlane().asArray(); }
    void setSecondNearLimit(double ft) override { view_.setSecondNearLimit(ft); }
    // Always false.
    bool isSheet() override { return false; }
    // Reports the size of the view's SDL window, not of the monitor, as floats.
    void getMonitorResolution(float& width, float& height) override;
    void setGameTime(int32_t missionTime) override { view_.setGameTime(missionTime); }
    // The sun, and the sky dome's colours with it, for the hour the controller gives.
    void setSunVectorFromTime(double hours) override;
    const double* getSunUnitVector() override { return view_.getSunUnitVector(); }
    void setDisplayVariable(double value) override { view_.setDisplayVariable(value); }
    void setStartUpTextureNumber(int32_t slot) override { view_.setStartUpTextureNumber(slot); }
    void setScreenSaveNameString(const std::string& name) override { view_.setScreenSaveNameString(name); }
    void glSetFogParameters(double r, double g, double b, int32_t mode, float density) override {
        view_.glSetFogParameters(r, g, b, mode, density);
    }
    int32_t tryForCustomPaintJobBig(const std::string& name) override { return view_.tryForCustomPaintJobBig(name); }
    int32_t tryForCustomPaintJobSmall(const std::string& name) override { return view_.tryForCustomPaintJobSmall(name); }
    void glDeleteONETexture(int32_t slot) override { view_.glDeleteONETexture(slot); }
    // The game time is not passed on; the view's drawRect receives the fixed rect built in the
    // .cpp.
    void drawRect(int32_t gameTime) override;
    void showFrame() override { view_.showFrame(); }
    void drawUnseen(const QNion& camera, long insideItem, bool world, bool insideCloud) override {
        view_.drawUnseen(camera, insideItem, world, insideCloud);
    }
    // Makes the view's GL window current when it has one, then blocks in glFinish until the queued
    // GL commands are done.
    void finishDrawing() override;
    void drawBuilder(builder::MissionBuilder& builder) override;
    void setKeepScene(bool keep) override { view_.setKeepScene(keep); }
    std::vector<std::string> takeNotices() override { return view_.takeNotices(); }
    void sceneChanged() override { view_.sceneChanged(); }

private:
    render::MyZephGLView& view_;
    // Null until setModelArray; while null, setSunVectorFromTime sets only the view's sun.
    ModelArray* models_ = nullptr;
};

// Owns its PellamSound, so the sound lives exactly as long as the adapter.
class SoundAdapter : public ControllerSound {
public:
    SoundAdapter() { sound.init(); }
    void setCoreAudioOnOff(bool on) override { sound.setCoreAudioOnOff(on); }
    void setSoundToggle(int32_t mode) override { sound.setSoundToggle(mode); }
    void setAppGlobalVolume(double v) override { sound.setAppGlobalVolume(v); }
    void setGunsVolume(double v) override { sound.setGunsVolume(v); }
    void setEngineVolume(double v) override { sound.setEngineVolume(v); }
    void setStallHornVolume(double v) override { sound.setStallHornVolume(v); }
    void setOtherItemsVolume(double v) override { sound.setOtherItemsVolume(v); }
    void toggleSoundSetting() override { sound.toggleSoundSetting(); }
    // The address of the member, valid only while this adapter exists.
    SoundServices* objectSounds() override { return &sound; }
    PellamSound sound;
};

// Forwards the controller's desktop calls to an SdlDesktop held by reference.
class DesktopAdapter : public ControllerDesktop {
public:
    explicit DesktopAdapter(platform::SdlDesktop& desktop) : desktop_(desktop) {}
    bool isApplicationActive() override { return desktop_.isApplicationActive(); }
    // The reason platform::hasDisplay gives for a missing display is discarded.
    bool hasDisplay() override;
    // Passes the cursor type along with the path of the feedback picture in the resources folder.
    void setCursor(int32_t type) override;
    void showCursor(bool shown) override { desktop_.showCursor(shown); }
    void centrePointer() override { desktop_.centrePointer(); }
    // The desktop's settled buttons go through platform::hid::sinkButtons before the controller
    // sees them.
    uint32_t settleMouseButtons() override;
    void sleepUntilTick(uint32_t tick) override { desktop_.sleepUntilTick(tick); }
    // Asks the desktop to quit rather than ending the program here.
    void terminate() override { desktop_.requestQuit(); }

private:
    platform::SdlDesktop& desktop_;
};

}  // namespace pellam
