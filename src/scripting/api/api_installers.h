// Private to src/scripting/api: one installer per area, each filling its global tables.
#pragma once

#include <string>

#include "engine/lua/lua_env.h"

namespace mossbay::script_api {

void InstallEngineObjects(engine::LuaEnv& env);   // Object, SceneObject, Component, Transform
void InstallEngineStatics(engine::LuaEnv& env);   // Time, Input, Screen, Log
void InstallFoundation(engine::LuaEnv& env);      // CoroutineManager, ORVEL.Extensions, ...
void InstallQZUtils(engine::LuaEnv& env);         // events, sources, sends, ads, promotion
void InstallQZUtilsDevice(engine::LuaEnv& env);   // device facts, files, maths, geometry
void InstallBridgeTypes(engine::LuaEnv& env);     // QZApplication, QZSound2D, QZAdUtils, ...
void InstallAssets(engine::LuaEnv& env);          // text assets, textures, sprites, loads
void InstallTextures(engine::LuaEnv& env);        // the texture cache and sprite data
void InstallStates(engine::LuaEnv& env);          // local game states
void InstallDownloads(engine::LuaEnv& env);       // game downloads, the queue, the updater
void InstallContent(engine::LuaEnv& env);         // bundle managers, facades, GameManager
void InstallRoutines(engine::LuaEnv& env);        // CoroutineManager, CoroutineRunner
void InstallEngineServices(engine::LuaEnv& env);  // PreferenceStore, WebRequest, Scenes, ...
void InstallRender(engine::LuaEnv& env);          // cameras, renderers, materials, meshes
void InstallQZUtilsScene(engine::LuaEnv& env);    // scene helpers, screen capture
void InstallGameUtils(engine::LuaEnv& env);       // GameUtils and its enumerations
void InstallServices(engine::LuaEnv& env);        // analytics, A/B groups, clock, promotion
void InstallDebug(engine::LuaEnv& env);           // ConsoleLogWindow
void InstallEffects(engine::LuaEnv& env);         // Paint and its modes
void InstallTweens(engine::LuaEnv& env);          // Tweens, Tween, Sequence, Ease, LoopType
void InstallAnimation(engine::LuaEnv& env);       // clips, players, particle systems
void InstallSkeleton(engine::LuaEnv& env);        // skeleton animations, slots and bones
void InstallUi(engine::LuaEnv& env);              // canvases, UI transforms, widgets, events
void InstallPhysics(engine::LuaEnv& env);         // bodies, colliders, queries, hit helpers
void InstallFxParts(engine::LuaEnv& env);  // GameUtils effects, screen-edge slides, language
void InstallUiParts(engine::LuaEnv& env);         // DynamicAsset, touch trigger, gesture
void InstallPaging(engine::LuaEnv& env);          // paged view and its dot indicator
void InstallPanelsDailyBonus(engine::LuaEnv& env);  // daily bonus panel and its opener
void InstallPanelsPromotion(engine::LuaEnv& env);  // promotion page, more-games button
void InstallPanelsBase(engine::LuaEnv& env);  // panel base, claim-coins offer, settings
void InstallPointer(engine::LuaEnv& env);  // null test of engine objects, pointer-over-UI switch
void InstallUiLayout(engine::LuaEnv& env);        // slider, grid layout, content size fitter
void InstallUiPointer(engine::LuaEnv& env);       // pointer records and ray cast results
void InstallLaunch(engine::LuaEnv& env);          // start-up splash, launch panels
void InstallSkeletonParts(engine::LuaEnv& env);  // dress-up components, ChangeSkin
void InstallCameraParts(engine::LuaEnv& env);    // camera preview, object cloning
void InstallSkeletonAnimator(engine::LuaEnv& env);  // skeletons posed by animation players
void InstallSorting(engine::LuaEnv& env);  // sorting groups

// A web request's address as scripts may use it: http(s) as given, a file address only below
// the app's own folders; anything else throws LuaArgError.
std::string CheckedRequestUrl(const std::string& url);

}  // namespace mossbay::script_api
