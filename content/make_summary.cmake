# Writes the catalogue summaries the dev server answers with, from the packed server tree:
#   cmake -DSERVER_ROOT=... -DGAMES=Game001:Shown,Game002:Shown -DURL_PREFIX=http://...
#         -DOUT_DIR=... -P make_summary.cmake
# Every listed game gets its content version 1, the digests of its two manifests and its icon
# "icon.png" of version 1 below URL_PREFIX.
cmake_minimum_required(VERSION 3.20)

function(manifest_digests dir out_bundle out_cfg)
  file(MD5 "${dir}/AssetBundle" bundle)
  file(MD5 "${dir}/ResourcesManifest.cfg" cfg)
  set(${out_bundle} ${bundle} PARENT_SCOPE)
  set(${out_cfg} ${cfg} PARENT_SCOPE)
endfunction()

string(REPLACE "," ";" GAMES "${GAMES}")
set(list_json "")
set(config_json "")
foreach(entry IN LISTS GAMES)
  string(REPLACE ":" ";" parts "${entry}")
  list(GET parts 0 game)
  list(GET parts 1 shown)
  manifest_digests("${SERVER_ROOT}/game/${game}/1/AssetBundle" bundle cfg)
  if(list_json)
    string(APPEND list_json ", ")
    string(APPEND config_json ",\n")
  endif()
  string(APPEND list_json "\"${game}\"")
  string(APPEND config_json
         "    \"${game}\": {\"version\": 1, \"minMainVersion\": \"1.0\", "
         "\"md5_AssetBundle\": \"${bundle}\", \"md5_ResourcesManifest_cfg\": \"${cfg}\", "
         "\"icon\": {\"filename\": \"icon.png\", \"version\": 1}, "
         "\"url_prefix\": \"${URL_PREFIX}\", \"ab_urlprefix\": \"${URL_PREFIX}\", \"showName\": \"${shown}\"}")
endforeach()
manifest_digests("${SERVER_ROOT}/game/mainapp/1/AssetBundle" main_bundle main_cfg)

set(summary "{\n  \"gamelist\": [${list_json}],\n  \"appver\": \"1.0\",\n  \"forceUpdate\": 0,\n")
string(APPEND summary "  \"upurl\": \"\",\n  \"img_prefix\": \"\",\n  \"banner\": [],\n")
string(APPEND summary "  \"mainapp\": {\"minVersion\": \"1.0\", \"version\": 1, "
                      "\"md5_AssetBundle\": \"${main_bundle}\", "
                      "\"md5_ResourcesManifest_cfg\": \"${main_cfg}\", "
                      "\"url_prefix\": \"\", \"ab_urlprefix\": \"\"},\n")
string(APPEND summary "  \"gameconfig\": {\n${config_json}\n  },\n")
string(APPEND summary "  \"otherinfo\": \"\",\n  \"infoVersion\": 1\n}\n")
foreach(name summary_en.json summary_zh.json)
  file(WRITE "${OUT_DIR}/${name}" "${summary}")
endforeach()
