# The built-in panels' pictures and sounds, drawn at build time into the built-in resources.
set(panel_resources ${CMAKE_BINARY_DIR}/app/resources)
add_executable(mossbay-make-sound ${CMAKE_CURRENT_LIST_DIR}/make_sound.cpp)
set(panel_asset_files)
# name:size:colour
foreach(entry
    ClaimCoin/ads:64:f08a24 ClaimCoin/ads_s:64:8c8c8c ClaimCoin/f03:64:b4b4b4
    ClaimCoin/f04:64:ffd23c ClaimCoin/coin:64:ffc20e
    imgs/music_on:64:3cb44b imgs/music_off:64:9a9a9a imgs/tik_tok:64:202020
    imgs/facebook:64:3b5998 imgs/purchased_l_zh:64:e6b422 imgs/purchased_l_en:64:e6b422
    imgs/purchased_p_zh:64:e6b422 imgs/purchased_p_en:64:e6b422)
  string(REPLACE ":" ";" parts ${entry})
  list(GET parts 0 name)
  list(GET parts 1 size)
  list(GET parts 2 colour)
  get_filename_component(folder ${panel_resources}/${name} DIRECTORY)
  add_custom_command(
    OUTPUT ${panel_resources}/${name}.png
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND mossbay-make-icon ${panel_resources}/${name}.png ${size} ${colour}
    DEPENDS mossbay-make-icon
    COMMENT "Drawing the panel picture ${name}")
  list(APPEND panel_asset_files ${panel_resources}/${name}.png)
endforeach()
foreach(entry popup:120 button:80 close:80)
  string(REPLACE ":" ";" parts ${entry})
  list(GET parts 0 name)
  list(GET parts 1 millis)
  add_custom_command(
    OUTPUT ${panel_resources}/${name}.wav
    COMMAND mossbay-make-sound ${panel_resources}/${name}.wav ${millis}
    DEPENDS mossbay-make-sound
    COMMENT "Writing the panel sound ${name}")
  list(APPEND panel_asset_files ${panel_resources}/${name}.wav)
endforeach()
# The 64 settings templates, written from one description.
set(settingpanel_files)
foreach(home 0 1)
  foreach(store 0 1)
    foreach(show 0 1)
      foreach(rate 0 1)
        foreach(follow 0 1)
          foreach(orientation l p)
            list(APPEND settingpanel_files
                 ${panel_resources}/settingpanel_home${home}_store${store}_show${show}_rate${rate}_follow${follow}_${orientation}.prefab)
          endforeach()
        endforeach()
      endforeach()
    endforeach()
  endforeach()
endforeach()
add_custom_command(
  OUTPUT ${settingpanel_files}
  COMMAND ${CMAKE_COMMAND} -DOUT_DIR=${panel_resources}
          -P ${CMAKE_CURRENT_LIST_DIR}/settingpanel_templates.cmake
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/settingpanel_templates.cmake
  COMMENT "Writing the settings panel templates")
list(APPEND panel_asset_files ${settingpanel_files})
add_custom_target(panel_base_resources ALL DEPENDS ${panel_asset_files})
