// SPDX-License-Identifier: GPL-3.0-or-later
//
// The dialogs of the analysis of variance ("&Anava").
//
// Each dialog is a thin view over the rules in anova/model_dialog_rules.h and
// anova/anova_setup.h: it shows their state and forwards the clicks; every
// message and question goes through the Prompter. The controls keep their
// designed names so tests can reach them (findChild by objectName works too).
//
// One header per step of the command, in the order it shows them:
//
//   1 model_dialog.h             TForm_modelo: the model lines, "erro=", "*",
//                                "(", ")", "Adicionar", "Remover", "Limpar",
//                                "Abrir arquivo", "Fechar arquivo", "Fim"
//   2 line_option_dialogs.h      TForm_Anova1: options per model line (up to
//                                seven), each chosen in TForm_Opcao (procedure,
//                                level, variable to split), with TForm_Var_Camp
//                                for the complex variance of a split option
//   3 regression_terms_dialog.h  TForm_Reg_OP_Fv: the terms of each option's
//                                regression on levels
//   4 response_dialog.h          TForm_VarToAnal: response variables
//   5 transformation_dialogs.h   TForm_Sel_Transf: transformations per response
//                                (up to five), each chosen in TForm_Op_VA
//   6 contrast_dialog.h          TCont: the contrasts of an option, asked while
//                                the run goes on (DialogContrasts passes it on)
#pragma once

#include "app/anova/contrast_dialog.h"
#include "app/anova/line_option_dialogs.h"
#include "app/anova/model_dialog.h"
#include "app/anova/regression_terms_dialog.h"
#include "app/anova/response_dialog.h"
#include "app/anova/transformation_dialogs.h"
