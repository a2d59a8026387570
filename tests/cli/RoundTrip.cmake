# quorlane-skills as a Windows program (under Wine in the cross build), in folders with
# Chinese names: a dump imported back changes nothing; a diff applied to the untouched
# archive gives the modded one byte for byte; check reports the generated boards; no
# output lands on an archive's file; the saves are listed and taken back one by one; a
# skill replaced by its name is replaced as by its id.
#   cmake -DEMULATOR=... -DSKILLS=... -DSAMPLE=... -DWORK=... -P RoundTrip.cmake
cmake_minimum_required(VERSION 3.24)

# A path as the program is given it: on Windows through Wine's Z: drive.
function(program_path out path)
    if(EMULATOR)
        set(${out} "Z:${path}" PARENT_SCOPE)
    else()
        set(${out} "${path}" PARENT_SCOPE)
    endif()
endfunction()

# Output through files: a pipe would wait for whatever Wine starts on the side and
# keeps running.
function(run expected)
    execute_process(COMMAND ${EMULATOR} ${ARGN} RESULT_VARIABLE status
                    OUTPUT_FILE "${WORK}/run.out" ERROR_FILE "${WORK}/run.err")
    file(READ "${WORK}/run.out" out)
    file(READ "${WORK}/run.err" err)
    set(out "${out}" PARENT_SCOPE)
    if(NOT status EQUAL expected)
        message(FATAL_ERROR "${ARGN}: exit ${status}, expected ${expected}\n${out}\n${err}")
    endif()
endfunction()

function(same_files a b)
    foreach(name LINKDATA.BIN LINKDATA.IDX)
        file(SHA256 "${a}/${name}" ha)
        file(SHA256 "${b}/${name}" hb)
        if(NOT ha STREQUAL hb)
            message(FATAL_ERROR "${a}/${name} and ${b}/${name} differ")
        endif()
    endforeach()
endfunction()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(vanilla "${WORK}/原版 存档")
set(modded "${WORK}/改版")
set(fresh "${WORK}/新存档")
# The sample generator takes its arguments in the system's code page on Windows, so it
# writes into plain names, which then take their Chinese ones.
foreach(folder vanilla modded fresh)
    program_path(plain "${WORK}/${folder}")
    run(0 ${SAMPLE} "${plain}" --officers 45 --seed 3)
    file(RENAME "${WORK}/${folder}" "${${folder}}")
    program_path(${folder}_arg "${${folder}}")
endforeach()
program_path(work "${WORK}")

run(0 ${SKILLS} dump "${vanilla_arg}" --format csv -o "${work}/导出.csv")
run(0 ${SKILLS} import "${vanilla_arg}" "${work}/导出.csv")
run(0 ${SKILLS} dump "${vanilla_arg}" --boards -o "${work}/导出.json")
run(0 ${SKILLS} import "${vanilla_arg}" "${work}/导出.json")
same_files("${vanilla}" "${fresh}")

run(0 ${SKILLS} set "${modded_arg}" --officers 0-44 --slot 7 --skill 65)
run(0 ${SKILLS} set "${modded_arg}" --officers 2 --node 3 --links 255,255,255,255,255,255)
run(0 ${SKILLS} diff "${vanilla_arg}" "${modded_arg}" -o "${work}/更改.json")
run(0 ${SKILLS} apply "${fresh_arg}" "${work}/更改.json")
same_files("${fresh}" "${modded}")
run(1 ${SKILLS} apply "${fresh_arg}" "${work}/更改.json")
run(1 ${SKILLS} check "${fresh_arg}")

# Outputs over the journal, over the other edition's file before it exists, or reached
# through "..", are refused.
run(2 ${SKILLS} dump "${fresh_arg}" -o "${fresh_arg}/LINKDATA.BIN.journal")
run(2 ${SKILLS} dump "${fresh_arg}" -o "${fresh_arg}/./LINKDATA_T.BIN")
run(2 ${SKILLS} diff "${vanilla_arg}" "${fresh_arg}" -o "${vanilla_arg}/../新存档/LINKDATA.IDX")
if(EXISTS "${fresh}/LINKDATA_T.BIN")
    message(FATAL_ERROR "an output was written over ${fresh}/LINKDATA_T.BIN")
endif()

# The apply wrote one save, of both tables.
run(0 ${SKILLS} history "${fresh_arg}")
string(FIND "${out}" "武将技能、技能盘界面" both_at)
if(both_at EQUAL -1)
    message(FATAL_ERROR "history does not list the apply as one save of both tables:\n${out}")
endif()
run(0 ${SKILLS} history "${fresh_arg}" --json)
string(JSON saves LENGTH "${out}")
string(JSON tables LENGTH "${out}" 0 tables)
if(NOT saves EQUAL 1 OR NOT tables EQUAL 2)
    message(FATAL_ERROR "history --json does not list the apply as one save of both tables:\n${out}")
endif()
run(0 ${SKILLS} undo-save "${fresh_arg}")
same_files("${fresh}" "${vanilla}")
run(0 ${SKILLS} undo-save "${fresh_arg}")
run(0 ${SKILLS} recover "${fresh_arg}")

# On the untouched archive again: a skill replaced by its Chinese name and by its id
# gives the same bytes; the dry run and a name that is no skill write nothing.
run(0 ${SKILLS} set "${fresh_arg}" --replace 耐炎:破甲 --slots 0-30 --dry-run)
same_files("${fresh}" "${vanilla}")
run(2 ${SKILLS} set "${fresh_arg}" --replace 耐炎:不是技能)
same_files("${fresh}" "${vanilla}")
run(0 ${SKILLS} set "${fresh_arg}" --replace 耐炎:破甲 --slots 0-30)
file(READ "${WORK}/run.out" replaced)
if(NOT replaced MATCHES "^已把 [1-9][0-9]* 名武将的 [1-9][0-9]* 个技能格从 12-耐炎 换成 60-破甲（武将 0 … 44，技能格 0 … 30）")
    message(FATAL_ERROR "set --replace said: ${replaced}")
endif()
run(0 ${SKILLS} set "${vanilla_arg}" --replace 12:60 --slots 0-30)
same_files("${fresh}" "${vanilla}")
run(2 ${SKILLS} dump "${WORK}/没有存档")
file(REMOVE_RECURSE "${WORK}")
